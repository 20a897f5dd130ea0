#!/usr/bin/env bash
# The how-to text is written once: the web page's help and the manual page's HOW TO USE IT are
# made from docs/how-to-use.md and say its words; a sentence changed there changes both.
#   usage: how_to_use_test.sh SOURCE_FOLDER OPTION_TEXTS_BINARY
set -uo pipefail
source=$1 texts=$2
failed=0
fail() { echo "$*" >&2; failed=1; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

# make TEXT: the help and the manual page made from TEXT, into $folder.
make() {
    cmake -DSOURCE="$1" -DHTML="$folder/help.html" -DROFF="$folder/how.roff" -P "$source/tools/how_to_use.cmake" &&
        "$texts" manual "$source/dist/quentorvallium.1.in" "$folder/how.roff" >"$folder/page.1"
}
# The words of a text, one a line, without markup.
words() { tr -s ' \n' '\n\n' | sed '/^$/d'; }
help_words() { sed -e 's/<[^>]*>//g' "$folder/help.html" | words; }
manual_words() {
    sed -n '/^\.SH HOW TO USE IT/,/^(The address and fullscreen/p' "$folder/page.1" | sed '1d;$d' |
        sed -e '/^\.PP$/d' -e 's/^\.B //' -e 's/\\-/-/g' | words
}

make "$source/docs/how-to-use.md" || fail "the help and the manual page cannot be made"
text_words=$(sed '1,/-->/d' "$source/docs/how-to-use.md" | sed -e 's/\*\*//g' | words)
[ "$(help_words)" = "$text_words" ] || fail "the help's words are not the text's: $(diff <(help_words) <(echo "$text_words") | head -5 | tr '\n' ' ')"
[ "$(manual_words)" = "$text_words" ] || fail "the manual page's words are not the text's: $(diff <(manual_words) <(echo "$text_words") | head -5 | tr '\n' ' ')"

old='Any key leaves the explanation screen.' new='A sentence changed in the one text.'
grep -qF "$old" "$source/docs/how-to-use.md" || fail "the text no longer says '$old': change this test's sentence"
sed "s/$old/$new/" "$source/docs/how-to-use.md" >"$folder/changed.md"
make "$folder/changed.md" || fail "the help and the manual page cannot be made from the changed text"
for product in help.html page.1; do
    grep -qF "$new" "$folder/$product" || fail "$product does not say the changed sentence"
    ! grep -qF "$old" "$folder/$product" || fail "$product still says the old sentence"
done
exit $failed
