#!/bin/bash
# run.sh PROGRAM SHOT_DIR [SCALE]
#
# Drives the real program on a private Xvfb server through the xcb platform, from outside,
# with keys as a user types them: a mode-0 loan, its results read back through the
# clipboard, the schedule and its copy, every other window opened through the menus or
# its shortcut and closed by its key, and the end by "Be&enden", which writes valtrin.ini.
# Every window's title as the desktop shows it (_NET_WM_NAME) must be its caption, nothing
# added. A screenshot of each window goes to SHOT_DIR. SCALE sets QT_SCALE_FACTOR (default 1).
#
# Exit 0 passed, 1 failed, 77 skipped (no X server or no X tools here).
set -u

program=$1
shots=$2
scale=${3:-1}

failure_shot=failure
. "$(dirname "${BASH_SOURCE[0]}")/../common/xsession.sh" || exit 1
xsession_init identify convert
# A screen that holds the 2x windows side by side with room to spare.
start_xvfb 2048x1536x24 1024x768x24
# Only this test's own pictures: the plan and compare tests leave theirs in the same folder.
rm -f "$shots"/{main,main-green,about,conversion,error,help,information,schedule,start,failure}.png
start_program

main=$(window Valtrin) || fail "no window 'Valtrin'"
check_title "$main" Valtrin
focus "$main"

# Mode 0: amount, interest and repayment, then "&Berechnen".
xdotool type --delay 20 100000
keys Tab
xdotool type --delay 20 5
keys Tab
xdotool type --delay 20 1
keys alt+b
# From Edit3 past the disabled Edit4 and the three buttons to the results; the mode
# selector is one stop between Edit6 and Edit7.
keys Tab Tab Tab Tab
expect_field "500,00" Edit5
keys Tab
expect_field "35 Jahre, 11 Monate" Edit6
keys Tab Tab
expect_field "115458,84" Edit7
keys Tab
expect_field "100000,00" Edit8
keys Tab
expect_field "215458,84" Edit9
fits "$main" "the main window"
shot main "$main"
echo "ok: calculation 100000 / 5 / 1 read back from the window"

# "&Tabelle", "&Kopieren", Enter on the confirmation, Enter on the schedule.
keys alt+t
table=$(window "Valtrin - Tilgungsverlauf") || fail "no window 'Valtrin - Tilgungsverlauf'"
check_title "$table" "Valtrin - Tilgungsverlauf"
fits "$table" "the schedule"
shot schedule "$table"
keys alt+k
info=$(window Information) || fail "no window 'Information'"
check_title "$info" Information
fits "$info" "the information box"
shot information "$info"
keys Return
gone Information
# The x keeps the final line end, which $(...) would strip.
clip=$(clipboard; echo x)
clip=${clip%x}
[ -n "$clip" ] || fail "clipboard empty after Kopieren"
lines=$(printf '%s' "$clip" | grep -c $'\r$')
[ "$lines" = 433 ] || fail "schedule copy has $lines CR LF lines, want 433 (431 months)"
T=$'\t'
CR=$'\r'
want_head="Mo - Jahr${T}Betrag${T}Rate${T}Zins${T}Tilgung${T}Zinssumme${T}Tilgungssum.${T}Restschuld${T}${CR}"
want_first="01 - 0${T}100000,00${T}500,00${T}416,67${T}83,33${T}416,67${T}83,33${T}99916,67${T}${CR}"
want_last="11 - 35${T}100000,00${T}500,00${T}1,90${T}498,10${T}115458,84${T}100041,16${T}-41,16${T}${CR}"
want_end="${T}${T}${T}${T}${T}${T}${T}${T}${CR}"
mapfile -t rows <<<"$clip"
[ "${rows[0]}" = "$want_head" ] || fail "header line: $(printf '%q' "${rows[0]}")"
[ "${rows[1]}" = "$want_first" ] || fail "first month: $(printf '%q' "${rows[1]}")"
[ "${rows[431]}" = "$want_last" ] || fail "last month: $(printf '%q' "${rows[431]}")"
[ "${rows[432]}" = "$want_end" ] || fail "closing line: $(printf '%q' "${rows[432]}")"
focus "$table"
keys Return
gone "Valtrin - Tilgungsverlauf"
echo "ok: schedule copied (433 lines, header, first and last month, empty row), closed by Enter"

# The menu titles have no access keys: Alt alone enters the menu bar, the arrows move.
# Extras > Euro-Konversion; Esc cancels.
focus "$main"
keys alt Right Right Down Return
conv=$(window Euro-Konversion) || fail "no window 'Euro-Konversion'"
check_title "$conv" Euro-Konversion
xdotool type --delay 20 1000
fits "$conv" "the conversion dialog"
shot conversion "$conv"
keys Escape
gone Euro-Konversion
echo "ok: conversion dialog opened from the menu, closed by Esc"

# After F8 (fields emptied, the focus in Edit1): Enter in the entry confirms nothing, Enter on
# the focused "&OK" converts; with Edit2 empty the focus goes there.
focus "$main"
keys F8
keys alt Right Right Down Return
conv=$(window Euro-Konversion) || fail "no window 'Euro-Konversion'"
xdotool type --delay 20 1000
keys Return
sleep 0.3
xdotool search --onlyvisible --name '^Euro-Konversion$' >/dev/null 2>&1 || fail "Enter in the entry closed the dialog"
keys Tab Return
gone Euro-Konversion
focus "$main"
keys shift+Tab
expect_field "511,29" "Edit1 after the conversion"
echo "ok: Enter in the entry confirmed nothing, Enter on the focused OK converted 1000 DM"

# Extras > Tilgungsbeginn > Tilgungsbeginn angeben; "&Abbrechen" (Alt+A) closes it.
focus "$main"
keys alt Right Right Down Down Right Return
dat=$(window Tilgungsbeginn) || fail "no window 'Tilgungsbeginn'"
check_title "$dat" Tilgungsbeginn
fits "$dat" "the start-of-repayment dialog"
shot start "$dat"
keys alt+a
gone Tilgungsbeginn
echo "ok: start-of-repayment dialog opened from the menu, closed by Alt+A"

# Hilfe > Info...; Enter closes it.
focus "$main"
keys alt Left Down Down Return
about=$(window Info) || fail "no window 'Info'"
check_title "$about" Info
fits "$about" "the about box"
shot about "$about"
keys Return
gone Info
echo "ok: about box opened from the menu, closed by Enter"

# F1 opens the help window; Esc closes it.
focus "$main"
keys F1
help=$(window "Valtrin - Hilfe") || fail "no window 'Valtrin - Hilfe'"
check_title "$help" "Valtrin - Hilfe"
fits "$help" "the help window"
shot help "$help"
keys Escape
gone "Valtrin - Hilfe"
echo "ok: help window opened by F1, closed by Esc"

# Ansicht > Hintergrund > Grün: the chosen colour exactly, also inside both group boxes, behind
# a label and in the mode selector, read from the screenshot (points in client pixels).
focus "$main"
keys alt Right Down Right Down Return
sleep 0.3
shot main-green "$main"
menubar=$(($(identify -format %h "$shots/main-green.png") - 246 * scale))
pixel() {
    local x=$(($2 * scale)) y=$(($3 * scale + menubar))
    convert "$shots/$1.png" -format \
        "%[fx:int(255*p{$x,$y}.r+0.5)],%[fx:int(255*p{$x,$y}.g+0.5)],%[fx:int(255*p{$x,$y}.b+0.5)]" info:
}
for place in "client area:2:200" "GroupBox1:78:138" "GroupBox2:292:138" "behind Label4:134:150" \
    "mode selector:164:140"; do
    IFS=: read -r what x y <<<"$place"
    got=$(pixel main-green "$x" "$y")
    [ "$got" = "192,220,192" ] || fail "green background at $what ($x, $y) is $got, want 192,220,192"
done
echo "ok: Grün is 192,220,192 in the client area, inside both group boxes and the mode selector"

# An interest rate with markup in it: the error box, titled "Valtrin" like the main window,
# shows the text as typed (see its screenshot). Enter closes it.
focus "$main"
keys F8
xdotool type --delay 20 100000
keys Tab
xdotool type --delay 20 '<b>5</b>'
keys Tab
xdotool type --delay 20 1
keys alt+b
box=
for _ in $(seq 150); do
    for id in $(xdotool search --onlyvisible --name '^Valtrin$' 2>/dev/null); do
        [ "$id" != "$main" ] && box=$id
    done
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "no error box for the interest rate '<b>5</b>'"
check_title "$box" Valtrin
fits "$box" "the error box"
shot error "$box"
keys Return
for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Valtrin$' 2>/dev/null | grep -qx "$box" || break
    sleep 0.05
done
xdotool search --onlyvisible --name '^Valtrin$' 2>/dev/null | grep -qx "$box" && fail "error box still open"
echo "ok: error box for a text with markup opened by Alt+B, closed by Enter"

# "Be&enden" ends the program, which writes its settings into the working directory.
end_program "$main"
grep -q '^\[Einstellungen\]' "$work/cwd/valtrin.ini" 2>/dev/null || fail "no valtrin.ini written"
grep -q '^Background=12639424' "$work/cwd/valtrin.ini" || fail "valtrin.ini does not hold the green background"
echo "ok: Be&enden ended the program (exit 0) and wrote valtrin.ini"
echo "ok: every window's _NET_WM_NAME is its caption"
echo "screenshots (scale $scale): $shots"
