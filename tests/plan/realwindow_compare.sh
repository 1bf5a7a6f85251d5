#!/bin/bash
# realwindow_compare.sh PROGRAM VALTRIN_PLAN SHOT_DIR FIXTURES [SCALE]
#
# The compare window and the bank-plan check in the real program on a private Xvfb server (xcb),
# driven with keys: "Extras > Angebote vergleichen..." loads the plan module only then; two plan
# files added through the file dialog; Ctrl+C gives valtrin-plan --compare's table. Then the plan
# window with a plan file, "Extras > Bankplan prüfen...", a bank's plan from the clipboard with
# "Einfügen": the report reads as valtrin-plan --check's. A screenshot of each, and each window
# inside the screen with room for its frame (at scale 1 a 1024x768 screen).
#
# Exit 0 passed, 1 failed, 77 skipped (no X server or no X tools here).
set -u

program=$1
cli=$2
shots=$3
fixtures=$4
scale=${5:-1}

failure_shot=compare-failure
. "$(dirname "${BASH_SOURCE[0]}")/../common/xsession.sh" || exit 1
xsession_init
start_xvfb 2560x1600x24 1024x768x24
rm -f "$shots"/compare-*.png "$shots"/check-*.png
start_program

type_text() {
    xdotool type --delay 15 "$1"
}
# A file dialog: waits for it, types each text and Return.
in_dialog() {
    local title=$1
    shift
    local d
    d=$(window "$title") || fail "no file dialog '$title'"
    focus "$d"
    sleep 0.3
    for text in "$@"; do
        keys ctrl+a
        type_text "$text"
        keys Return
        sleep 0.4
    done
}
loaded() {
    grep -oE 'valtrin-planwindow\.so' "/proc/$app_pid/maps" | sort -u
}

main=$(window Valtrin) || fail "no window 'Valtrin'"
focus "$main"
fits "$main" "the main window"
[ -z "$(loaded)" ] || fail "the plan module is loaded at start"

# Extras > Angebote vergleichen... (its access key is V).
keys alt Right Right Down v
compare=$(window "Valtrin - Angebote vergleichen") || fail "no window 'Valtrin - Angebote vergleichen'"
[ -n "$(loaded)" ] || fail "the compare window opened without the plan module"
echo "ok: the compare window opens from Extras; the module is loaded only now"
focus "$compare"
sleep 0.3
keys alt+d
in_dialog "Plandateien hinzufügen" "$fixtures/cli/fixtures" '"offer-10.json" "offer-15.json"'
focus "$compare"
sleep 0.3
"$cli" --compare "$fixtures/cli/fixtures/offer-10.json" "$fixtures/cli/fixtures/offer-15.json" >"$work/compare.txt" ||
    fail "valtrin-plan --compare"
got=
for _ in $(seq 30); do
    keys alt+v ctrl+c
    clipboard >"$work/copied.txt"
    cmp -s "$work/copied.txt" "$work/compare.txt" && got=1 && break
    sleep 0.2
done
[ -n "$got" ] || { diff "$work/compare.txt" "$work/copied.txt" | head; fail "Ctrl+C in the grid is not valtrin-plan --compare's table"; }
echo "ok: two plan files added through the dialog; Ctrl+C equals valtrin-plan --compare"
fits "$compare" "the compare window with two offers"
shot compare-window "$compare"
keys Escape

# The plan window with the bank's plan file, then Extras > Bankplan prüfen...
focus "$main"
keys alt Right Right Down f
plan=$(window "Valtrin - Finanzierungsplan") || fail "no plan window"
focus "$plan"
sleep 0.3
keys ctrl+o
in_dialog "Öffnen" "$fixtures/core/fixtures/bankplans/pdf-de.json"
plan=$(window "Valtrin - Finanzierungsplan – pdf-de.json") || fail "the plan file did not open"
focus "$plan"
fits "$plan" "the plan window"
keys alt+x b
check=$(window "Valtrin - Bankplan prüfen") || fail "no window 'Valtrin - Bankplan prüfen'"
focus "$check"
xclip -selection clipboard -i "$fixtures/core/fixtures/bankplans/pdf-de.txt"
sleep 0.2
keys alt+e
"$cli" --check "$fixtures/core/fixtures/bankplans/pdf-de.json" "$fixtures/core/fixtures/bankplans/pdf-de.txt" \
    >"$work/check.txt" || fail "valtrin-plan --check"
got=
for _ in $(seq 30); do
    keys alt+g ctrl+a ctrl+c
    clipboard >"$work/report.txt"
    # The field's text has no line end after its last line.
    [ "$(cat "$work/report.txt")" = "$(cat "$work/check.txt")" ] && got=1 && break
    sleep 0.2
done
[ -n "$got" ] || { diff "$work/check.txt" "$work/report.txt" | head; fail "the report is not valtrin-plan --check's"; }
echo "ok: a bank's plan pasted with Einfügen; the report equals valtrin-plan --check"
keys ctrl+Home
fits "$check" "the bank-plan check"
shot check-dialog "$check"
keys Escape
echo "screenshots (scale $scale): $shots"
