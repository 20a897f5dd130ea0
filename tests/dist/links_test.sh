#!/usr/bin/env bash
# Every link of the README and of docs/ to a file of the project leads to one that is there.
#   usage: links_test.sh SOURCE_FOLDER
set -uo pipefail
cd "$1" || exit 1
failed=0
for text in README.md CHANGELOG.md docs/*.md; do
    folder=$(dirname "$text")
    # [words](target) and ![words](target), without a web address or an anchor alone
    while read -r target; do
        target=${target%%#*}
        [ -z "$target" ] && continue
        [ -e "$folder/$target" ] || { echo "$text: the link to '$target' leads to no file" >&2; failed=1; }
    done < <(grep -oE '\]\([^)]+\)' "$text" | sed -E 's/^\]\((.*)\)$/\1/' | grep -vE '^[a-z]+:')
done
exit $failed
