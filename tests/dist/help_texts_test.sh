#!/usr/bin/env bash
# The words on how to use the program are one text in three places: the README's "How to use
# it", the web page's help and the manual page's HOW TO USE IT, up to their last paragraph of
# their own (what each adds for where it stands), once their markup is taken out.
#   usage: help_texts_test.sh SOURCE_FOLDER
set -euo pipefail
cd "$1"
# The words of a text, one a line, without markup.
words() { tr -s ' \n' '\n\n' | sed '/^$/d'; }
readme=$(sed -n '/^## How to use it/,/^## Set-up/p' README.md | sed '1d;$d' | sed '/^(The same text/,$d' |
    sed -e 's/\*\*//g' | words)
page=$(sed -e 's/<[^>]*>//g' device/web/help.html | words)
manual=$(sed -n '/^\.SH HOW TO USE IT/,/^\.SH ENVIRONMENT/p' dist/quentorvallium.1 | sed '1d;$d' |
    sed '/^(The address and fullscreen/,$d' | sed -e '/^\.PP$/d' -e 's/^\.B //' -e 's/\\-/-/g' | words)
status=0
if [ "$readme" != "$page" ]; then
    echo "the page's help differs from the README:" >&2
    diff <(echo "$readme") <(echo "$page") >&2 || true
    status=1
fi
if [ "$readme" != "$manual" ]; then
    echo "the manual page differs from the README:" >&2
    diff <(echo "$readme") <(echo "$manual") >&2 || true
    status=1
fi
exit $status
