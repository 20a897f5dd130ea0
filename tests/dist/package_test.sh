#!/usr/bin/env bash
# The Debian packages as Debian expects them, from a release build of their own (Debian's
# hardening flags, a maintainer from DEBFULLNAME and DEBEMAIL): lintian finds nothing but the
# tags allowed below, each with its reason; hardening-check passes on the program and the
# module; the menu entry and the AppStream metainfo validate; the control fields are each
# package's own; both install into a throwaway root and are removed from it without a trace;
# and a build that knows no maintainer is refused in one line.
#   usage: package_test.sh SOURCE_FOLDER
set -uo pipefail
source=$(cd "$1" && pwd)
failed=0
fail() { echo "package_test: $*" >&2; failed=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Tags lintian may report, and why each is right here.
allowed_tags=(
    # The menu entry runs quentorvallium, which is in the package quentorvallium, on which the
    # window's package depends; lintian looks in the entry's own package only.
    "desktop-command-not-in-package"
    # The module calls memcpy, memmove, memset and strncpy only with sizes known at run time,
    # which no fortified function can check.
    "hardening-no-fortify-functions"
    # "characte" is half of "character" in the program's fault messages, which the compiler
    # writes as an immediate operand: no word of the program is misspelt.
    "spelling-error-in-binary"
)
# hardening-check's control-flow check cannot pass on Debian 12: its own start files are built
# without control-flow protection, so the linker drops the mark from any binary linked there.
hardening=(hardening-check --nocfprotection)

export DEBFULLNAME="Package Test" DEBEMAIL="package-test@example.org"
cmake -S "$source" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j"$(nproc)" >"$work/build.log" 2>&1 || { tail -30 "$work/build.log" >&2; exit 1; }
grep -q "warning:" "$work/build.log" && fail "the release build warns: $(grep -m1 'warning:' "$work/build.log")"
"$source/tools/check-maintainer" "$work/build" || fail "a build with a maintainer is refused"
(cd "$work/build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
program_deb=$(ls "$work"/package/quentorvallium_*.deb)
window_deb=$(ls "$work"/package/quentorvallium-window_*.deb)

# lintian, every tag it reports held to the allowed list.
lintian -EvIL +pedantic "$program_deb" "$window_deb" >"$work/lintian.log" 2>/dev/null
while read -r line; do
    tag=$(echo "$line" | awk '{print $3}')
    printf '%s\n' "${allowed_tags[@]}" | grep -qx -- "$tag" || fail "lintian: $line"
done < <(grep -E '^[EWIPX]: ' "$work/lintian.log")

"${hardening[@]}" "$work/build/quentorvallium" >"$work/hardening.log" || fail "hardening-check of the program: $(cat "$work/hardening.log")"
"${hardening[@]}" --nofortify "$work/build/quentorvallium-window.so" >"$work/hardening.log" ||
    fail "hardening-check of the module: $(cat "$work/hardening.log")"
readelf -S "$work/build/quentorvallium" | grep -q '\.comment' && fail "the program keeps its .comment section"

# The control fields: each package its own summary, the window suggested and enhancing.
field() { dpkg-deb -f "$1" "$2"; }
[ "$(field "$program_deb" Maintainer)" = "Package Test <package-test@example.org>" ] || fail "Maintainer: $(field "$program_deb" Maintainer)"
[ "$(field "$program_deb" Suggests)" = "quentorvallium-window" ] || fail "the program does not suggest its window"
[ -z "$(field "$program_deb" Recommends)" ] || fail "the program recommends $(field "$program_deb" Recommends)"
[ "$(field "$window_deb" Enhances)" = "quentorvallium" ] || fail "the window does not enhance the program"
[ "$(field "$program_deb" Description | head -1)" != "$(field "$window_deb" Description | head -1)" ] ||
    fail "both packages have one summary"
[ -z "$(field "$program_deb" Homepage)" ] || fail "a Homepage though none is set"

# The desktop: the entry, the metainfo and the icons, in the window's package.
dpkg-deb -x "$window_deb" "$work/window"
desktop-file-validate "$work/window/usr/share/applications/quentorvallium.desktop" || fail "the menu entry does not validate"
# The component's id is its name: the project owns no domain to name it by in reverse.
appstreamcli validate --no-net --pedantic "$work/window/usr/share/metainfo/quentorvallium.metainfo.xml" >"$work/appstream.log" 2>&1
grep -E '^[EWIP]: ' "$work/appstream.log" | grep -v 'cid-desktopapp-is-not-rdns' | grep -q . &&
    fail "appstreamcli: $(grep -E '^[EWIP]: ' "$work/appstream.log" | tr '\n' ' ')"
for side in 192 512; do
    [ -f "$work/window/usr/share/icons/hicolor/${side}x${side}/apps/quentorvallium.png" ] || fail "no ${side} px icon"
done
for deb in "$program_deb" "$window_deb"; do
    name=$(field "$deb" Package)
    dpkg-deb -x "$deb" "$work/$name-tree"
    zcat "$work/$name-tree/usr/share/doc/$name/changelog.gz" | head -1 | grep -q '^quentorvallium (1.0) unstable; urgency=medium$' ||
        fail "$name has no Debian changelog"
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
        "$work/$name-tree/usr/share/doc/$name/copyright" || fail "$name's copyright is not DEP-5"
done

# Installed into a throwaway root, then removed: nothing of either is left, nor listed.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root "$root" --force-depends --force-script-chrootless -i "$program_deb" "$window_deb" >"$work/dpkg.log" 2>&1 ||
    fail "dpkg cannot install them: $(tail -3 "$work/dpkg.log")"
[ -x "$root/usr/bin/quentorvallium" ] || fail "dpkg installed no program"
dpkg --root "$root" --force-depends --force-script-chrootless -r quentorvallium-window quentorvallium >>"$work/dpkg.log" 2>&1 ||
    fail "dpkg cannot remove them: $(tail -3 "$work/dpkg.log")"
left=$(dpkg --root "$root" -l 2>/dev/null | grep -E '^[a-z][a-z] +quentorvallium' || true)
[ -z "$left" ] || fail "dpkg still lists: $left"
files=$(cd "$root" && find . -path ./var/lib/dpkg -prune -o -type f -print)
[ -z "$files" ] || fail "files left after removal: $files"

# A build that knows no maintainer is refused in one line, status 2.
env -u DEBFULLNAME -u DEBEMAIL cmake -S "$source" -B "$work/bare" -DQV_BUILD_TESTS=OFF >/dev/null 2>&1
said=$("$source/tools/check-maintainer" "$work/bare" 2>&1) && status=0 || status=$?
[ "$status" -eq 2 ] && [ "$(printf '%s\n' "$said" | wc -l)" -eq 1 ] || fail "a build without a maintainer: status $status, $said"
exit $failed
