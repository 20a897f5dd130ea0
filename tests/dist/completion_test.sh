#!/usr/bin/env bash
# The completions of bash, zsh and fish offer what the program takes, as each shell runs them:
# the options, the words and numbers an option takes (after a space or an =; the aspects with
# their colon, never quoted as "1\:1"), and the files of an output's ending with the folders on
# the way to them.
#   usage: completion_test.sh DIST_FOLDER
set -uo pipefail
dist=$(cd "$1" && pwd) here=$(cd "$(dirname "$0")" && pwd)
failed=0
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" && touch a.csv b.txt c.svg && mkdir sub

# bash: COMP_LINE, COMP_POINT and COMP_WORDS as bash sets them (a word split at = and :).
source "$dist/quentorvallium.bash-completion"
bash_offers() {
    COMP_LINE="quentorvallium $1"
    COMP_POINT=${#COMP_LINE}
    read -r -a COMP_WORDS <<<"$COMP_LINE"
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    local split=() word
    for word in "${COMP_WORDS[@]}"; do
        while [[ $word =~ ^([^=:]*)([=:])(.*)$ ]]; do
            split+=("${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}")
            word=${BASH_REMATCH[3]}
        done
        split+=("$word")
    done
    COMP_WORDS=("${split[@]}")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quentorvallium
    printf '%s\n' "${COMPREPLY[@]}"
}
zsh_offers() { "$here/zsh_completions.zsh" "$dist" "quentorvallium $1"; }
fish_offers() {
    fish --no-config -c "source '$dist/quentorvallium.fish'; complete -C 'quentorvallium $1'" | cut -f1
}

# expect SHELL LINE WANT: what SHELL offers at the end of LINE, sorted and joined by spaces.
expect() {
    local got
    got=$("$1"_offers "$2" | grep -v '^$' | sort | tr '\n' ' ')
    if [ "$got" != "$3" ]; then
        echo "$1 completion of '$2': got '$got', want '$3'" >&2
        failed=1
    fi
}

expect bash '--window --aspect ' '1:1 4:3 '
expect bash '--window --aspect 1' '1:1 '
expect bash '--window --aspect 1:' '1 '
expect bash '--graphics s' 'sixel '
expect bash '--graphics=b' 'braille '
expect bash '--graphics=' 'ascii auto braille kitty sixel words '
expect bash '--window --aspect=1:' '1 '
expect bash '--window --scale=' '1 2 3 4 5 6 7 8 '
expect bash '--sc' '--scale --screenshot '
expect bash '--days ' 'a.csv sub '
expect bash '--days=s' 'sub '
expect bash '--screenshot ' 'b.txt sub '
expect bash '--window=' ''
expect bash '--keys ' ''
expect bash '--pla' '--plan '
expect bash '--plan ' 'a.csv b.txt c.svg sub '

for shell in zsh fish; do
    command -v "$shell" >/dev/null || { echo "$shell is not installed (tools/install-deps check installs it)" >&2; failed=1; continue; }
done
expect zsh '--graphics=' 'ascii auto braille kitty sixel words '
expect zsh '--graphics ' 'ascii auto braille kitty sixel words '
expect zsh '--window --aspect=' '1:1 4:3 '
expect zsh '--window --scale ' '1 2 3 4 5 6 7 8 '
expect zsh '--sc' '--scale --screenshot '
expect zsh '--days ' 'a.csv sub '
expect zsh '--screenshot=' 'b.txt sub '
expect zsh '--plan ' 'a.csv b.txt c.svg sub '

expect fish '--graphics=' '--graphics=ascii --graphics=auto --graphics=braille --graphics=kitty --graphics=sixel --graphics=words '
expect fish '--window --aspect=1' '--aspect=1:1 '
expect fish '--window --scale ' '1 2 3 4 5 6 7 8 '
expect fish '--sc' '--scale --screenshot '
expect fish '--days ' 'a.csv sub/ '
expect fish '--screenshot=' '--screenshot=b.txt --screenshot=sub/ '
expect fish '--plan ' 'a.csv b.txt c.svg sub/ '
exit $failed
