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

# Whether the text $1 has a line that matches $2. Not `command | grep -q`: grep ends at the first
# match, and with pipefail the command's SIGPIPE on its next write fails the whole pipeline.
has() { grep -q -- "$2" <<<"$1"; }

# Checks the tree installed under $1/$2 (the prefix inside the root).
check_tree() {
    local root=$1 prefix=$2
    local program=$root$prefix/bin/quentorvallium
    [ -x "$program" ] || fail "no program at $program"
    [ "$("$program" --version | head -1)" = "Quentorvallium 1.0" ] || fail "--version of $program"
    "$program" --keys '\r1122' --screenshot "$work/shot.png" || fail "a screenshot run of $program"
    [ "$(head -c 4 "$work/shot.png" | tail -c 3)" = PNG ] || fail "the screenshot is no PNG"
    rm "$work/shot.png"
    has "$(gzip -dc "$root$prefix/share/man/man1/quentorvallium.1.gz")" '^\.TH QUENTORVALLIUM 1' ||
        fail "no manual page under $root$prefix"
    grep -q 'complete .* quentorvallium' "$root$prefix/share/bash-completion/completions/quentorvallium" ||
        fail "no bash completion under $root$prefix"
    grep -q '^#compdef quentorvallium' "$root$prefix/share/zsh/vendor-completions/_quentorvallium" ||
        fail "no zsh completion under $root$prefix"
    grep -q '^complete -c quentorvallium' "$root$prefix/share/fish/vendor_completions.d/quentorvallium.fish" ||
        fail "no fish completion under $root$prefix"
    grep -q '^License: Expat' "$root$prefix/share/doc/quentorvallium/copyright" || fail "no licence under $root$prefix"
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_tree "$work/prefix" ""

# The window's module: found from the program wherever the tree is, and its absence or an SDL2
# that cannot be loaded said in one line with status 2. Checks the tree under $1/$2.
check_window() {
    local root=$1 prefix=$2
    local program=$root$prefix/bin/quentorvallium module
    module=$(find "$root$prefix/lib" -path '*/quentorvallium/quentorvallium-window.so' | head -1)
    [ -f "$module" ] || fail "no window module at $module"
    expect_window "$program" "cannot open a window: no display to open it on" "the module found under $root$prefix"
    mkdir -p "$work/broken"
    echo "not a library" >"$work/broken/libSDL2-2.0.so.0"
    LD_LIBRARY_PATH="$work/broken" expect_window "$program" "cannot open a window: its module cannot be loaded (" \
        "an SDL2 that cannot be loaded"
    mv "$module" "$module.away"
    expect_window "$program" "cannot open a window: this installation lacks its module" "the module removed"
    mv "$module.away" "$module"
}

# Runs `$1 --window` without a display: status 2 and one line that starts with `$2`.
expect_window() {
    local program=$1 said=$2 what=$3 out status
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --window 2>&1) && status=0 || status=$?
    [ "$status" -eq 2 ] || fail "$what: status $status ($out)"
    [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "$what: more than one line: $out"
    case "$out" in "quentorvallium: $said"*) ;; *) fail "$what: said $out" ;; esac
}

has_window=$(grep -q '^QV_WINDOW:BOOL=ON' "$build/CMakeCache.txt" && echo yes || echo no)
[ "$has_window" = no ] || check_window "$work/prefix" ""

cpack --config "$build/CPackConfig.cmake" -D "CPACK_DEBIAN_PACKAGE_MAINTAINER=Install Test <install-test@example.org>" -B "$work/package" >/dev/null || fail "cpack failed"
deb=$(ls "$work"/package/quentorvallium_*.deb)
dpkg-deb -x "$deb" "$work/root"
check_tree "$work/root" /usr
depends=$(dpkg-deb -f "$deb" Depends)
has "$depends" 'libpng16' || fail "Depends lacks libpng: $depends"
has "$depends" '[Ss][Dd][Ll]' && fail "the program's package depends on SDL2: $depends"
has "$(dpkg-deb -f "$deb" Description)" 'THC' || fail "no description"
if [ "$has_window" = yes ]; then
    window_deb=$(ls "$work"/package/quentorvallium-window_*.deb)
    has "$(dpkg-deb -f "$deb" Suggests)" 'quentorvallium-window' || fail "the program does not suggest its window"
    has "$(dpkg-deb -f "$window_deb" Depends)" 'libsdl2' || fail "the window's package lacks SDL2: $(dpkg-deb -f "$window_deb" Depends)"
    dpkg-deb -x "$window_deb" "$work/root"
    check_window "$work/root" /usr
fi
echo "install_test: the installed tree and the packages in $work/package hold what they should"
