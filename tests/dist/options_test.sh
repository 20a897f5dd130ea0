#!/usr/bin/env bash
# The options are one list wherever they are told: every option that --help names is an option
# of the manual page and of the bash completion, and neither names another; the README names
# each. The scales that --help gives are those the manual page gives and the completion offers,
# and the version that -V prints is the build's, as the manual page's header gives it too.
#   usage: options_test.sh BINARY SOURCE_FOLDER VERSION
set -uo pipefail
binary=$1 source=$2 version=$3
failed=0
fail() { echo "$*" >&2; failed=1; }
# The options in the text on standard input, one a line, sorted: words that start with - or --.
options() { grep -oE -- '(^|[^a-zA-Z0-9-])--?[a-zA-Z][a-z-]*' | sed -E 's/^[^-]*//' | sort -u; }

help=$("$binary" --help | options)
[ -n "$help" ] || fail "--help names no option"
manual=$(sed -n '/^\.SH OPTIONS/,/^\.SH KEYS/p' "$source/dist/quentorvallium.1" | grep -A1 '^\.TP' |
    grep -v '^\.TP\|^--$' | sed -e 's/\\-/-/g' | options)
completion=$(sed -n '/compgen -W .--graphics/,/-- "\$current"))/p' "$source/dist/quentorvallium.bash-completion" | sed 's/compgen -W//' |
    options)
[ "$help" = "$manual" ] || fail "the manual page's options differ from --help's: $(diff <(echo "$help") <(echo "$manual") | tr '\n' ' ')"
[ "$help" = "$completion" ] || fail "the completion's options differ from --help's: $(diff <(echo "$help") <(echo "$completion") | tr '\n' ' ')"
for option in $help; do
    grep -qF -- "\`$option" "$source/README.md" || fail "the README does not name $option"
done

# "from 1 to N" in --help and the manual page; the completion offers 1 to N.
largest=$("$binary" --help | tr -s ' \n' '  ' | grep -oE 'from 1 to [0-9]+' | grep -oE '[0-9]+$')
[ -n "$largest" ] || fail "--help gives no largest scale"
grep -qE "from 1 to $largest[;,]" "$source/dist/quentorvallium.1" || fail "the manual page's scales are not 1 to $largest"
offered=$(grep -oE "compgen -W '[0-9 ]+'" "$source/dist/quentorvallium.bash-completion" | grep -oE '[0-9 ]+' | xargs)
[ "$offered" = "$(seq -s ' ' 1 "$largest")" ] || fail "the completion offers scales '$offered', not 1 to $largest"

said=$("$binary" -V)
[ "$said" = "Quentorvallium $version" ] || fail "-V says '$said', not 'Quentorvallium $version'"
grep -qF "\"Quentorvallium $version\"" "$source/dist/quentorvallium.1" || fail "the manual page's header is not of version $version"
exit $failed
