#!/bin/bash
# check_package.sh CPACK BUILD_DIR VERSION APP_ID BUILT_CLI SHOT_DIR
#
# Builds the Debian package of BUILD_DIR, checks it with lintian (no errors), installs it with
# apt-get as a user would, and checks the installed package: both programs' --version, the
# installed valtrin-plan on an installed example (the same bytes as the built BUILT_CLI), the
# manual pages, valtrin-plan's bash completion, the MIME type of a plan file and the program
# the desktop opens it with; then the installed valtrin on Xvfb with a plan file argument opens
# its plan window, with the plan's payment, in front of the main window. The package is purged
# again at the end, also when a check fails.
#
# Exit 0 passed, 1 failed, 77 skipped (not root, a tool missing, or valtrin installed already).
set -u
cpack=$1 build=$2 version=$3 id=$4 built_cli=$5 shots=$6

skip() {
    echo "SKIP: $*"
    exit 77
}
[ "$(id -u)" = 0 ] || skip "installing the package needs root (make test as root, as CI runs it, does it)"
for tool in apt-get dpkg-shlibdeps lintian gio man lexgrog; do
    command -v "$tool" >/dev/null ||
        skip "$tool not found (Debian: apt-get install dpkg-dev lintian libglib2.0-bin man-db)"
done
[ -r /usr/share/bash-completion/bash_completion ] || skip "bash-completion is not installed"
# A valtrin the machine's owner installed is theirs: the test would replace and then purge it.
# One this test left (killed before it could purge) carries the marker and goes.
marker=/var/tmp/valtrin-package-test.installed
case $(dpkg-query -W -f='${db:Status-Abbrev}' valtrin 2>/dev/null) in
ii* | iU* | iF* | iH* | rc*)
    if [ -e "$marker" ]; then
        echo "== purging the valtrin an earlier run of this test left installed"
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=300 valtrin >/dev/null 2>&1 ||
            { echo "FAIL: cannot purge the valtrin an earlier run left"; exit 1; }
    else
        case $(dpkg-query -W -f='${db:Status-Abbrev}' valtrin 2>/dev/null) in
        rc*) ;;
        *) skip "the package valtrin is installed on this machine already; not replacing it" ;;
        esac
    fi
    ;;
esac
rm -f "$marker"

tmp=$(mktemp -d)
installed=
purge() {
    if [ -n "$installed" ]; then
        echo "== apt-get purge -y valtrin"
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=300 valtrin >"$tmp/purge.log" 2>&1 ||
            { cat "$tmp/purge.log"; echo "FAIL: apt-get purge valtrin"; }
        installed=
    fi
    rm -f "$marker"
    rm -rf "$tmp"
}
trap purge EXIT
# A signal ends the script through its exit, so the package goes also then.
trap 'exit 1' INT TERM HUP
problems=0
problem() {
    echo "FAIL: $*"
    problems=1
}

echo "== cpack -G DEB"
rm -f "$build"/valtrin_*.deb
(cd "$build" && "$cpack" -G DEB) >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$build"/valtrin_"$version"_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { cat "$tmp/cpack.log"; echo "FAIL: no $build/valtrin_${version}_ARCH.deb"; exit 1; }
echo "$deb"
dpkg-deb --field "$deb" Package Version Section Maintainer Depends Homepage
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || problem "package version is not $version"
for dep in qt6-translations-l10n libqt6svg6 libqt6widgets6 libqt6charts6; do
    dpkg-deb --field "$deb" Depends | grep -q "\b$dep\b" || problem "Depends lacks $dep"
done

echo "== lintian"
# Errors fail; every warning left is listed with its reason in the README.
lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1 | grep -v "^running with root privileges"; [ "${PIPESTATUS[0]}" = 0 ] || problem "lintian reports errors"

echo "== apt-get install $deb"
installed=yes
touch "$marker"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 \
    "$deb" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; echo "FAIL: apt-get install"; exit 1; }

docs=/usr/share/doc/valtrin
for f in /usr/bin/valtrin /usr/bin/valtrin-plan /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/$id.svg /usr/share/icons/hicolor/48x48/apps/$id.png \
    /usr/share/mime/packages/$id.xml \
    /usr/share/man/man1/valtrin.1.gz /usr/share/man/man1/valtrin-plan.1.gz \
    /usr/share/man/de/man1/valtrin.1.gz /usr/share/man/de/man1/valtrin-plan.1.gz \
    /usr/share/bash-completion/completions/valtrin-plan $docs/copyright $docs/changelog.gz \
    $docs/manual.md $docs/hacking.md $docs/packaging.md $docs/benchmarks.md \
    $docs/examples/baufinanzierung.valtrin.json; do
    [ -s "$f" ] || problem "not installed: $f"
done
dpkg -L valtrin | grep -q '/valtrin-planwindow\.so$' || problem "the plan window's module is not installed"
dpkg -L valtrin | grep -q '/valtrin-plancharts\.so$' || problem "the chart module is not installed"
dpkg -L valtrin | grep -q '/valtrin-planprint\.so$' || problem "the print module is not installed"
dpkg -L valtrin | grep -q '/valtrin-planfamily\.so$' || problem "the compare and financing module is not installed"

echo "== the installed programs"
got=$(valtrin-plan --version) || problem "valtrin-plan --version failed"
[ "$got" = "valtrin-plan $version" ] || problem "valtrin-plan --version says '$got'"
# No display: --version must not need one.
got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM valtrin --version) || problem "valtrin --version failed"
[ "$got" = "valtrin $version" ] || problem "valtrin --version says '$got'"
example=$docs/examples/baufinanzierung.valtrin.json
valtrin-plan "$example" >"$tmp/installed.txt" || problem "valtrin-plan $example failed"
"$built_cli" "$example" >"$tmp/built.txt"
cmp -s "$tmp/installed.txt" "$tmp/built.txt" || problem "the installed valtrin-plan differs from the built one"
grep -q '^Monatliche Rate: *791,67 €$' "$tmp/installed.txt" || problem "no payment 791,67 € for $example"
echo "ok: valtrin-plan $version and valtrin $version; the installed example's payment is 791,67 €"

echo "== manual pages"
# English in man1, German in de/man1, each found by man in its language.
for page in valtrin valtrin-plan; do
    [ "$(LANGUAGE= LC_ALL=C.UTF-8 man -w "$page" 2>/dev/null)" = "/usr/share/man/man1/$page.1.gz" ] ||
        problem "man does not find $page(1)"
    [ "$(LANGUAGE= LC_ALL=de_DE.UTF-8 man -w "$page" 2>/dev/null)" = "/usr/share/man/de/man1/$page.1.gz" ] ||
        problem "man does not find the German $page(1)"
    for file in /usr/share/man/man1/$page.1.gz /usr/share/man/de/man1/$page.1.gz; do
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
        [ -z "$warnings" ] || problem "man --warnings $file: $warnings"
        lexgrog "$file" || problem "lexgrog $file"
    done
done
# -h and --help say the same, and the page names every option the help names.
[ "$(valtrin -h)" = "$(valtrin --help)" ] || problem "valtrin -h and --help differ"
for option in $(valtrin --help | grep -o -- '--[a-z-]*' | sort -u); do
    zcat /usr/share/man/man1/valtrin.1.gz | sed 's/\\-/-/g' | grep -q -- "$option" ||
        problem "valtrin(1) does not name $option"
done

echo "== bash completion"
mkdir -p "$tmp/files"
touch "$tmp/files/a.valtrin.json" "$tmp/files/b.json" "$tmp/files/c.txt"
completions() {
    (cd "$tmp/files" && bash -c '. /usr/share/bash-completion/bash_completion
        . /usr/share/bash-completion/completions/valtrin-plan
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        _valtrin_plan valtrin-plan "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$@")
}
got=$(completions valtrin-plan --ver)
[ "$got" = "--version " ] || problem "completing '--ver' gives '$got'"
got=$(completions valtrin-plan --json "")
[ "$got" = "a.valtrin.json b.json " ] || problem "completing a plan file gives '$got'"
got=$(completions valtrin-plan --check a.valtrin.json "")
[ "$got" = "a.valtrin.json b.json c.txt " ] || problem "completing the bank's plan gives '$got'"
echo "ok: options and file names complete"

echo "== MIME type"
cp "$example" "$tmp/plan.valtrin.json"
# A file without a suffix is known by its content, the "format" key near the start.
cp "$example" "$tmp/angebot"
type_of() {
    gio info -a standard::content-type "$1" 2>/dev/null | sed -n 's/^ *standard::content-type: //p'
}
for f in plan.valtrin.json angebot; do
    got=$(type_of "$tmp/$f")
    [ "$got" = "application/x-valtrin-plan+json" ] || problem "$f has the type '$got'"
done
gio mime application/x-valtrin-plan+json | grep -q "$id.desktop" ||
    problem "the desktop does not open plan files with $id.desktop: $(gio mime application/x-valtrin-plan+json)"
echo "ok: *.valtrin.json and a plan without suffix are application/x-valtrin-plan+json, opened by $id.desktop"

[ "$problems" = 0 ] || exit 1

echo "== the installed valtrin with a plan file, on Xvfb"
program=/usr/bin/valtrin
scale=1
failure_shot=package-failure
. "$(dirname "${BASH_SOURCE[0]}")/../common/xsession.sh" || exit 1
plan_file=$tmp/plan.valtrin.json
xsession_init
trap 'cleanup; purge' EXIT
start_xvfb 1280x1024x24
start_program "$plan_file"
plan=$(window "Valtrin - Finanzierungsplan – plan.valtrin.json") || fail "no plan window with plan.valtrin.json"
main=$(window Valtrin) || fail "no main window"
focus "$plan"
sleep 0.3
# "&Wirkung" leads to the last input; past the take-over button is the payment, the first result.
keys alt+w Tab Tab
expect_field "791,67" planPaymentResult
shot package-plan "$plan"
echo "ok: valtrin $plan_file opened the plan window with the payment 791,67 beside the main window"
end_program "$main"
echo "ok: Be&enden ended the installed program"

echo "== gio open twice: one program, settings in the desktop's folder"
# How many of this test's programs run (others may run the installed one too): /proc, as a
# fresh machine may have no pgrep.
running() {
    local n=0 p
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/exe" 2>/dev/null)" = "$program" ] || continue
        tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qx "XDG_CONFIG_HOME=$tmp/config" && n=$((n + 1))
    done
    echo "$n"
}
export XDG_CONFIG_HOME=$tmp/config
mkdir -p "$tmp/docs"
cp "$example" "$tmp/docs/a.valtrin.json" && cp "$docs/examples/rate-senken.valtrin.json" "$tmp/docs/b.valtrin.json" ||
    fail "the installed examples are gone (another run purged the package?)"
(cd "$tmp/docs" && gio open a.valtrin.json) >>"$work/app.log" 2>&1 || fail "gio open a.valtrin.json"
window "Valtrin - Finanzierungsplan – a.valtrin.json" >/dev/null || fail "gio open showed no plan window"
(cd "$tmp/docs" && gio open b.valtrin.json) >>"$work/app.log" 2>&1 || fail "gio open b.valtrin.json"
plan=$(window "Valtrin - Finanzierungsplan – b.valtrin.json") || fail "the second file did not open"
# The second start ends once the first took its file; give its exit a moment.
for _ in $(seq 60); do
    [ "$(running)" = 1 ] && break
    sleep 0.05
done
[ "$(running)" = 1 ] || fail "$(running) programs run after two gio open"
main=$(window Valtrin) || fail "no main window"
focus "$main"
keys alt+e
for _ in $(seq 100); do
    [ "$(running)" = 0 ] && break
    sleep 0.05
done
[ "$(running)" = 0 ] || fail "still running after Be&enden"
[ ! -e "$tmp/docs/valtrin.ini" ] || fail "gio open left valtrin.ini beside the file"
[ -f "$tmp/config/valtrin/valtrin.ini" ] || fail "no valtrin.ini in \$XDG_CONFIG_HOME/valtrin"
[ "$(stat -c %a "$tmp/config/valtrin")" = 700 ] || fail "the settings folder is not private"
grep -q "^Datei1=$tmp/docs/b.valtrin.json" "$tmp/config/valtrin/valtrin.ini" ||
    fail "the running program did not record b.valtrin.json"
echo "ok: both files opened in one program; valtrin.ini in \$XDG_CONFIG_HOME/valtrin (0700), none beside them"
exit 0
