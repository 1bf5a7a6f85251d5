#!/bin/bash
# check_install.sh CMAKE BUILD_DIR APP_ID BINARY MODULE_DIR
# Installs BUILD_DIR with DESTDIR into a scratch directory under the prefix /usr, then checks
# that the program, the plan window's module where the program looks for it (MODULE_DIR, from
# the program's directory), its desktop entry, icon and metainfo are in place, agree on the id
# and pass desktop-file-validate and appstreamcli. Exit 77 (skipped) when a validator is missing.
set -u
cmake=$1 build=$2 id=$3 binary=$4 module_dir=$5

for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool not found (Debian: apt-get install desktop-file-utils appstream)"
        exit 77
    fi
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail=0
problem() {
    echo "FAIL: $*"
    fail=1
}

if ! DESTDIR="$root" "$cmake" --install "$build" --prefix /usr >"$root/install.log" 2>&1; then
    cat "$root/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi
usr=$root/usr
desktop=$usr/share/applications/$id.desktop
metainfo=$usr/share/metainfo/$id.metainfo.xml
icon=$usr/share/icons/hicolor/scalable/apps/$id.svg

[ -x "$usr/bin/$binary" ] || problem "no program at bin/$binary"
[ -x "$usr/bin/valtrin-plan" ] || problem "no program at bin/valtrin-plan"
[ -f "$usr/bin/$module_dir/valtrin-planwindow.so" ] || problem "no plan window module at bin/$module_dir"
[ -f "$usr/bin/$module_dir/valtrin-plancharts.so" ] || problem "no chart module at bin/$module_dir"
[ -f "$usr/bin/$module_dir/valtrin-planprint.so" ] || problem "no print module at bin/$module_dir"
[ -f "$usr/bin/$module_dir/valtrin-planfamily.so" ] || problem "no compare and financing module at bin/$module_dir"
for f in "$desktop" "$metainfo" "$icon"; do
    [ -s "$f" ] || problem "missing ${f#"$usr"/}"
done
[ "$fail" = 0 ] || exit 1

# The entry must start the installed program and name the installed icon.
key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
[ "$(key Exec | cut -d' ' -f1)" = "$binary" ] || problem "Exec= is '$(key Exec)', want $binary"
[ "$(key Icon)" = "$id" ] || problem "Icon= is '$(key Icon)', want $id"
grep -q "<id>$id</id>" "$metainfo" || problem "metainfo <id> is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    problem "metainfo does not launch $id.desktop"
grep -q '<svg' "$icon" || problem "icon is not an SVG"
# PNGs beside it, each of its folder's size (read from the PNG header: width and height at 16).
for size in 16 32 48 64 128 256; do
    png=$usr/share/icons/hicolor/${size}x$size/apps/$id.png
    got=$(od -An -tu1 -j16 -N8 "$png" 2>/dev/null | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')
    [ "$got" = "${size}x$size" ] || problem "icon ${size}x$size: '$got'"
done
# A filled content rating and screenshots that stores take (at least 620 pixels wide).
grep -q '<content_attribute id="money-gambling">none</content_attribute>' "$metainfo" ||
    problem "metainfo has no filled content_rating"
for w in $(sed -n 's/.*<image type="source" width="\([0-9]*\)".*/\1/p' "$metainfo"); do
    [ "$w" -ge 620 ] || problem "a screenshot is $w pixels wide"
done
# Plan files open with the program: the entry takes files and names the type the MIME package
# defines, which shared-mime-info compiles (it refuses a malformed package).
# The desktop's settings folder, not the file's: a double-click leaves no valtrin.ini beside it.
[ "$(key Exec)" = "$binary --desktop-settings %F" ] ||
    problem "Exec= is '$(key Exec)', want '$binary --desktop-settings %F'"
# The window class the program's windows carry (Qt: the application name).
[ "$(key StartupWMClass)" = "Valtrin" ] || problem "StartupWMClass= is '$(key StartupWMClass)'"
[ "$(key MimeType)" = "application/x-valtrin-plan+json;" ] || problem "MimeType= is '$(key MimeType)'"
if command -v update-mime-database >/dev/null; then
    echo "== update-mime-database"
    update-mime-database "$usr/share/mime" || problem "update-mime-database"
    grep -q 'sub-class-of type="application/json"' "$usr/share/mime/application/x-valtrin-plan+json.xml" 2>/dev/null ||
        problem "no type application/x-valtrin-plan+json, sub-class of application/json, in the compiled database"
fi

echo "== desktop-file-validate ${desktop#"$usr"/}"
out=$(desktop-file-validate "$desktop" 2>&1) || problem "desktop-file-validate"
echo "${out:-ok}"
# Errors and warnings fail; pedantic notes are shown but allowed.
echo "== appstreamcli validate --no-net ${metainfo#"$usr"/}"
appstreamcli validate --no-net --pedantic "$metainfo" || problem "appstreamcli validate"
# The installed tree as a software centre sees it: metainfo, desktop entry and icon together.
echo "== appstreamcli validate-tree --no-net"
appstreamcli validate-tree --no-net "$usr" || problem "appstreamcli validate-tree"

exit "$fail"
