#!/usr/bin/env bash
# Installs the build in BUILD_DIR into a temporary prefix, and builds its Debian package and
# unpacks it (dpkg-deb -x): each holds the program, which runs, its manual page, its bash
# completion and its licence; the package's dependencies come from the program's libraries.
# Usage: tests/dist/install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "install_test: $*" >&2; exit 1; }

# Checks the tree installed under $1/$2 (the prefix inside the root).
check_tree() {
    local root=$1 prefix=$2
    local program=$root$prefix/bin/quentorvallium
    [ -x "$program" ] || fail "no program at $program"
    [ "$("$program" --version)" = "Quentorvallium 1.0" ] || fail "--version of $program"
    "$program" --keys '\r1122' --screenshot "$work/shot.png" || fail "a screenshot run of $program"
    [ "$(head -c 4 "$work/shot.png" | tail -c 3)" = PNG ] || fail "the screenshot is no PNG"
    rm "$work/shot.png"
    gzip -dc "$root$prefix/share/man/man1/quentorvallium.1.gz" | grep -q '^\.TH QUENTORVALLIUM 1' ||
        fail "no manual page under $root$prefix"
    grep -q 'complete .* quentorvallium' "$root$prefix/share/bash-completion/completions/quentorvallium" ||
        fail "no bash completion under $root$prefix"
    grep -q 'MIT' "$root$prefix/share/doc/quentorvallium/copyright" || fail "no licence under $root$prefix"
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_tree "$work/prefix" ""

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null || fail "cpack failed"
deb=$(ls "$work"/package/quentorvallium_*.deb)
dpkg-deb -x "$deb" "$work/root"
check_tree "$work/root" /usr
dpkg-deb -f "$deb" Depends | grep -q 'libpng16' || fail "Depends lacks libpng: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Description | grep -q 'THC' || fail "no description"
echo "install_test: the installed tree and $(basename "$deb") hold what they should"
