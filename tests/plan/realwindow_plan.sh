#!/bin/bash
# realwindow_plan.sh PROGRAM SHOT_DIR [SCALE]
#
# The plan window in the real program on a private Xvfb server (xcb), driven with keys: nothing
# of it is loaded at start (its module, Qt Charts, Qt Print Support: read from /proc/PID/maps);
# "Extras > Finanzierungsplan..." loads its module and opens it with the main window's 100 000 / 5 / 1;
# its chart tab loads the chart module, and with it Qt Charts (Qt Print Support waits for printing);
# a screenshot of each tab and of the exported PDF's first page; Esc closes it, and with a change it first asks; the program's end
# writes the window's place into valtrin.ini beside the main window's keys.
#
# Exit 0 passed, 1 failed, 77 skipped (no X server or no X tools here).
set -u

program=$1
shots=$2
scale=${3:-1}

failure_shot=plan-failure
. "$(dirname "${BASH_SOURCE[0]}")/../common/xsession.sh" || exit 1
xsession_init
start_xvfb 2048x1536x24 1024x768x24
rm -f "$shots"/plan-*.png
start_program

# Which of the plan window's libraries the process has mapped.
loaded() {
    grep -oE 'libQt6Charts\.so|libQt6PrintSupport\.so|valtrin-plan(window|charts|print)\.so' "/proc/$app_pid/maps" |
        sort -u | tr '\n' ' '
}

main=$(window Valtrin) || fail "no window 'Valtrin'"
focus "$main"
[ -z "$(loaded)" ] || fail "loaded at start: $(loaded)"
echo "ok: at start neither the plan module nor Qt Charts nor Qt Print Support is loaded"

xdotool type --delay 20 100000
keys Tab
xdotool type --delay 20 5
keys Tab
xdotool type --delay 20 1
keys alt+b

# Extras > Finanzierungsplan... (the menu titles have no access keys; the item's is F).
keys alt Right Right Down f
plan=$(window "Valtrin - Finanzierungsplan") || fail "no window 'Valtrin - Finanzierungsplan'"
fits "$plan" "the plan window"
check_title "$plan" "Valtrin - Finanzierungsplan"
[ "$(loaded)" = "valtrin-planwindow.so " ] || fail "after opening the plan window loaded: $(loaded)"
echo "ok: opened from the menu; now loaded: $(loaded)"
focus "$plan"
sleep 0.3
# The focus starts in the first field; the payment is the first result, 19 stops on (the choice
# of repayment or payment is one stop, and the field not chosen is off).
for _ in $(seq 19); do keys Tab; done
expect_field "500,00" planPaymentResult
keys Tab
expect_field "431 Raten (35 Jahre, 11 Monate), bis Monat 431" planTermResult
keys Tab
expect_field "459,16" planLastPayment
keys Tab
expect_field "115.459,16" planInterestTotal
echo "ok: the main window's 100000 / 5 / 1 taken over: 500,00, 431 payments, interest 115.459,16"

shot plan-years "$plan"
keys alt+p
sleep 0.3
shot plan-months "$plan"
keys alt+k
sleep 0.5
shot plan-chart "$plan"
[ "$(loaded)" = "libQt6Charts.so valtrin-plancharts.so valtrin-planwindow.so " ] ||
    fail "once the chart is shown loaded: $(loaded)"
echo "ok: the chart shown; now loaded: $(loaded)"
# The chart's hover through real mouse moves: over the bars a tooltip window with the year's
# figures comes up (a window of the tooltip type, large enough for its lines).
tooltip() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP && echo "$w" && return 0
    done
    return 1
}
eval "$(xdotool getwindowgeometry --shell "$plan")"
tip=
for f in 30 40 50 60 70 35 45 55 65; do
    for g in 85 80 75 65; do
        xdotool mousemove $((X + WIDTH * f / 100)) $((Y + HEIGHT * g / 100))
        sleep 0.15
        xdotool mousemove_relative 2 0
        for _ in 1 2 3 4 5; do
            sleep 0.2
            tip=$(tooltip) && break 3
        done
    done
done
[ -n "$tip" ] || fail "no tooltip over the chart's bars"
eval "$(xdotool getwindowgeometry --shell "$tip")"
((WIDTH > 80 && HEIGHT > 40)) || fail "the chart's tooltip is only ${WIDTH}x$HEIGHT"
shot plan-chart-hover "$(xdotool search --onlyvisible --pid "$app_pid" --name '^Valtrin - Finanzierungsplan' | head -n 1)"
import -window root "$shots/plan-chart-hover-screen.png" || fail "screenshot plan-chart-hover-screen"
echo "ok: a real mouse over the chart's bars shows the year's tooltip (${WIDTH}x$HEIGHT)"
xdotool mousemove 0 0
keys alt+j
echo "ok: screenshots of the three tabs"

# Datei > Exportieren...: the dialog's first kind is the PDF; its first page as a picture.
keys alt+d e
dialog=$(window "Exportieren") || fail "no export dialog titled Exportieren"
sleep 0.3
xdotool type --delay 10 "$work/plan.pdf"
keys Return
for _ in $(seq 100); do
    [ -s "$work/plan.pdf" ] && break
    sleep 0.1
done
[ -s "$work/plan.pdf" ] || fail "no PDF exported"
gone "Exportieren"
if command -v pdftoppm >/dev/null && command -v pdftotext >/dev/null; then
    pdftotext "$work/plan.pdf" - | grep -q "Seite 1 von" || fail "the PDF has no page numbers"
    pdftoppm -r 100 -f 1 -l 1 -singlefile -png "$work/plan.pdf" "$shots/plan-pdf" || fail "pdftoppm"
    echo "ok: exported as PDF; its first page: $shots/plan-pdf.png"
else
    echo "ok: exported as PDF (no poppler-utils here for its picture)"
fi
focus "$plan"

# Esc closes an unchanged plan at once.
keys Escape
gone "Valtrin - Finanzierungsplan"
focus "$main"
keys alt Right Right Down f
plan=$(window "Valtrin - Finanzierungsplan") || fail "plan window did not open again"
focus "$plan"
# A change (Alt+B: the amount), then Esc: the question, Abbrechen keeps the window.
keys alt+b ctrl+a
xdotool type --delay 20 150000
sleep 0.2
check_title "$plan" "Valtrin - Finanzierungsplan*"
keys Escape
box=
for _ in $(seq 100); do
    box=$(xdotool search --onlyvisible --name '^Valtrin$' 2>/dev/null | grep -vx "$main" | head -n 1)
    [ -n "$box" ] && break
    sleep 0.05
done
[ -n "$box" ] || fail "no question after Esc with a change"
shot plan-question "$box"
keys alt+a
sleep 0.3
xdotool search --onlyvisible --name '^Valtrin - Finanzierungsplan\*$' >/dev/null || fail "Abbrechen closed the window"
focus "$plan"
keys Escape
sleep 0.3
keys alt+v
gone "Valtrin - Finanzierungsplan\*"
echo "ok: Esc with a change asks; Abbrechen keeps the window, Verwerfen closes it"

end_program "$main"
ini=$work/cwd/valtrin.ini
grep -q '^\[Einstellungen\]' "$ini" || fail "valtrin.ini lost the main window's keys"
grep -q '^\[Finanzierungsplan\]' "$ini" || fail "valtrin.ini has no [Finanzierungsplan]"
grep -q '^Width=' "$ini" || fail "valtrin.ini has no plan window width"
echo "ok: valtrin.ini holds the main window's keys and the plan window's place"
echo "screenshots (scale $scale): $shots"
