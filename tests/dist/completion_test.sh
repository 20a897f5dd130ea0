#!/usr/bin/env bash
# The bash completion offers what the program takes: the aspects as typed (a colon in them too,
# never quoted as "1\:1"), the words of --graphics, the options.
set -uo pipefail
source "$1"
failed=0
# complete LINE: what the completion offers at the end of LINE, one a line.
complete_line() {
    COMP_LINE="quentorvallium $1"
    COMP_POINT=${#COMP_LINE}
    read -r -a COMP_WORDS <<<"$COMP_LINE"
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    # bash's own split at the colon
    local split=()
    for word in "${COMP_WORDS[@]}"; do
        if [[ $word == *:* ]]; then split+=("${word%%:*}" ":" "${word#*:}"); else split+=("$word"); fi
    done
    COMP_WORDS=("${split[@]}")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quentorvallium
    printf '%s\n' "${COMPREPLY[@]}"
}
expect() {
    local got
    got=$(complete_line "$1" | sort | tr '\n' ' ')
    if [ "$got" != "$2" ]; then
        echo "completion of '$1': got '$got', want '$2'" >&2
        failed=1
    fi
}
expect '--window --aspect ' '1:1 4:3 '
expect '--window --aspect 1' '1:1 '
expect '--window --aspect 1:' '1 '
expect '--graphics s' 'sixel '
expect '--sc' '--scale --screenshot '
exit $failed
