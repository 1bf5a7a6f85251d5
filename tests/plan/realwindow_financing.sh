#!/bin/bash
# realwindow_financing.sh PROGRAM EXAMPLES SHOT_DIR [SCALE]
#
# The financing window in the real program on a private Xvfb server (xcb): nothing of it is loaded
# at start (read from /proc/PID/maps); "Extras > Gesamtfinanzierung..." of the main window opens
# it; the example financing opened through Datei > Öffnen; a screenshot of each tab and of the
# exported PDF's first page; Esc closes it; the plan window's "Extras > Gesamtfinanzierung..."
# opens it again.
#
# Exit 0 passed, 1 failed, 77 skipped (no X server or no X tools here).
set -u

program=$1
examples=$2
shots=$3
scale=${4:-1}

failure_shot=financing-failure
. "$(dirname "${BASH_SOURCE[0]}")/../common/xsession.sh" || exit 1
xsession_init
start_xvfb 2048x1536x24 1024x768x24
rm -f "$shots"/financing-*.png
start_program

loaded() {
    grep -oE 'libQt6Charts\.so|libQt6PrintSupport\.so|valtrin-planwindow\.so' "/proc/$app_pid/maps" | sort -u | tr '\n' ' '
}

main=$(window Valtrin) || fail "no window 'Valtrin'"
focus "$main"
[ -z "$(loaded)" ] || fail "loaded at start: $(loaded)"
echo "ok: at start nothing of the financing window is loaded"

# Extras > Gesamtfinanzierung... (the item's access key is G).
keys alt Right Right Down g
fin=$(window "Valtrin - Finanzierung") || fail "no window 'Valtrin - Finanzierung'"
fits "$fin" "the financing window"
check_title "$fin" "Valtrin - Finanzierung"
case " $(loaded) " in *" valtrin-planwindow.so "*) ;; *) fail "the module is not loaded after opening the window" ;; esac
echo "ok: opened from the main window's menu"
focus "$fin"
sleep 0.3

# Datei > Öffnen...: the example financing.
cp "$examples/finanzierung.json" "$work/haus.valtrin.json"
keys ctrl+o
window "Öffnen" >/dev/null || window "Finanzierung öffnen" >/dev/null || true
sleep 0.5
xdotool type --delay 10 "$work/haus.valtrin.json"
keys Return
fin=$(window "Valtrin - Finanzierung – haus.valtrin.json") || fail "the example did not open"
focus "$fin"
sleep 0.5
shot financing-burden "$fin"
keys alt+j
sleep 0.3
shot financing-years "$fin"
keys alt+c
sleep 0.3
shot financing-stress "$fin"
keys alt+e
echo "ok: screenshots of the three tabs"

# Datei > Exportieren...: the dialog's first kind is the PDF.
keys alt+d e
window "Exportieren" >/dev/null || fail "no export dialog titled Exportieren"
sleep 0.3
xdotool type --delay 10 "$work/haus.pdf"
keys Return
for _ in $(seq 100); do
    [ -s "$work/haus.pdf" ] && break
    sleep 0.1
done
[ -s "$work/haus.pdf" ] || fail "no PDF exported"
if command -v pdftoppm >/dev/null && command -v pdftotext >/dev/null; then
    pdftotext "$work/haus.pdf" - | grep -q "368.280,00" || fail "the PDF has not the need"
    pdftoppm -r 100 -f 1 -l 1 -singlefile -png "$work/haus.pdf" "$shots/financing-pdf" || fail "pdftoppm"
    echo "ok: exported as PDF; its first page: $shots/financing-pdf.png"
fi
# The longest texts a financing produces (six loans with names of 40 characters, a gap of
# 9.999.999,99 €, "Nicht tragbar") widen the window by not a pixel; every tab is shown.
focus "$fin"
eval "$(xdotool getwindowgeometry --shell "$fin")"
before="${WIDTH}x$HEIGHT"
cp "$(dirname "${BASH_SOURCE[0]}")/fixtures/longest.valtrin.json" "$work/lang.valtrin.json"
keys ctrl+o
window "Öffnen" >/dev/null || true
sleep 0.5
xdotool type --delay 10 "$work/lang.valtrin.json"
keys Return
fin=$(window "Valtrin - Finanzierung – lang.valtrin.json") || fail "the longest texts did not open"
focus "$fin"
for tab in alt+e alt+j alt+c; do
    keys $tab
    sleep 0.3
    eval "$(xdotool getwindowgeometry --shell "$fin")"
    [ "${WIDTH}x$HEIGHT" = "$before" ] || fail "the longest texts ($tab) resized the window from $before to ${WIDTH}x$HEIGHT"
    fits "$fin" "the financing window with the longest texts ($tab)"
done
shot financing-longest "$fin"
echo "ok: the longest texts keep the window at $before"
keys Escape
gone "Valtrin - Finanzierung – lang.valtrin.json"
echo "ok: Esc closes the unchanged financing"

# The plan window's Extras > Gesamtfinanzierung... opens it again.
focus "$main"
keys alt Right Right Down f
plan=$(window "Valtrin - Finanzierungsplan") || fail "no plan window"
focus "$plan"
sleep 0.3
keys alt+x g
window "Valtrin - Finanzierung – lang.valtrin.json" >/dev/null || fail "not opened from the plan window"
echo "ok: opened from the plan window's menu"
end_program "$main"
echo "screenshots (scale $scale): $shots"
