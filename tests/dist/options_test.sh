#!/usr/bin/env bash
# What tells the options outside the program is what the build makes from the table of options:
# the committed manual page and completions in dist/ are those the build wrote (run
# `cmake --build --preset debug --target update_option_texts` after changing the table), every
# option that --help names has its entry in the manual page and no other is there, the version
# that -V prints is the build's, as the manual page's header gives it too, and the page is dated
# as the changelog's newest entry.
#   usage: options_test.sh BINARY SOURCE_FOLDER BUILD_DIST_FOLDER VERSION
set -uo pipefail
binary=$1 source=$2 made=$3 version=$4
failed=0
fail() { echo "$*" >&2; failed=1; }

for text in quentorvallium.1 quentorvallium.bash-completion _quentorvallium quentorvallium.fish; do
    cmp -s "$source/dist/$text" "$made/$text" ||
        fail "dist/$text is not what the build makes from the table of options (update_option_texts writes it): $(diff "$source/dist/$text" "$made/$text" | head -5 | tr '\n' ' ')"
done

# The options in the text on standard input, one a line, sorted: words that start with - or --.
options() { grep -oE -- '(^|[^a-zA-Z0-9-])--?[a-zA-Z][a-z-]*' | sed -E 's/^[^-]*//' | sort -u; }
help=$("$binary" --help | sed -n '/^  -/p' | cut -c1-20 | options)
[ -n "$help" ] || fail "--help names no option"
manual=$(sed -n '/^\.SH OPTIONS/,/^\.SH KEYS/p' "$source/dist/quentorvallium.1" | grep -A1 '^\.TP' |
    grep -v '^\.TP\|^--$' | sed -e 's/\\-/-/g' | options)
[ "$help" = "$manual" ] || fail "the manual page's options differ from --help's: $(diff <(echo "$help") <(echo "$manual") | tr '\n' ' ')"

said=$("$binary" -V | head -1)
[ "$said" = "Quentorvallium $version" ] || fail "-V says '$said', not 'Quentorvallium $version'"
grep -qF "\"Quentorvallium $version\"" "$source/dist/quentorvallium.1" || fail "the manual page's header is not of version $version"
# The manual page's date is that of the newest entry of the changelog, in ISO form.
newest=$(sed -n 's/^## [^ ]* (\([0-9-]*\))$/\1/p' "$source/CHANGELOG.md" | head -1)
dated=$(sed -n 's/^\.TH [A-Z]* 1 \([^ ]*\) .*/\1/p' "$source/dist/quentorvallium.1")
[ -n "$newest" ] && [ "$dated" = "$newest" ] || fail "the manual page is dated '$dated', the changelog's newest entry '$newest'"
exit $failed
