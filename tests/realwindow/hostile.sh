#!/bin/bash
# hostile.sh PROGRAM SHOT_DIR
#
# The real program on a private Xvfb server where its settings file is not a file: a FIFO (the
# start must not wait for a writer) and a link to a device node of our own (the end must leave
# the node alone and say that it cannot write). Then the end signals: Grün chosen, SIGTERM, SIGINT
# or SIGHUP, and valtrin.ini holds the colour; SIGTERM also while the plan window asks about
# unsaved changes. A crash's old temporary of valtrin.ini is gone after the next write.
#
# Exit 0 passed, 1 failed, 77 skipped (no X server or no X tools here).
set -u

program=$1
shots=$2
scale=1

failure_shot=hostile-failure
. "$(dirname "${BASH_SOURCE[0]}")/../common/xsession.sh" || exit 1
xsession_init
start_xvfb
ini=$work/cwd/valtrin.ini

# A box titled "Valtrin" beside the main window; waits up to 15 s.
box_beside() {
    local id
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible --name '^Valtrin$' 2>/dev/null | grep -vx "$1" | head -n 1)
        [ -n "$id" ] && echo "$id" && return 0
        sleep 0.1
    done
    return 1
}
# The program ends within 10 s with status 0.
ended() {
    local rc
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "$1: still running"
    wait "$app_pid"
    rc=$?
    app_pid=
    [ "$rc" = 0 ] || fail "$1: exit status $rc"
}
fresh_cwd() {
    rm -rf "$work/cwd"
    mkdir -p "$work/cwd"
}

# valtrin.ini a FIFO: the window comes up (no open() waiting for a writer), and the end says it
# cannot write and leaves the FIFO.
fresh_cwd
mkfifo "$ini"
start_program
main=$(window Valtrin) || fail "valtrin.ini a FIFO: no main window (blocked at start?)"
focus "$main"
# The plan window reads its place from valtrin.ini as it opens and writes it as it closes.
keys alt Right Right Down f
plan=$(window "Valtrin - Finanzierungsplan") || fail "valtrin.ini a FIFO: the plan window did not open"
focus "$plan"
keys Escape
gone "Valtrin - Finanzierungsplan"
focus "$main"
keys alt+e
box=$(box_beside "$main") || fail "valtrin.ini a FIFO: no box at the end"
keys Return
ended "valtrin.ini a FIFO"
[ -p "$ini" ] || fail "valtrin.ini a FIFO: the FIFO was replaced"
grep -q "Unable to write to .*valtrin.ini" "$work/app.log" 2>/dev/null && fail "the message went to the log, not the box"
echo "ok: valtrin.ini a FIFO: the program and the plan window opened at once, the end said it cannot write, the FIFO stays"

# valtrin.ini a link to a character device (a private copy of /dev/null): never replaced.
fresh_cwd
mkdir -p "$work/dev"
rm -f "$work/dev/null"
if mknod "$work/dev/null" c 1 3 2>/dev/null; then
    ln -s ../dev/null "$ini"
    start_program
    main=$(window Valtrin) || fail "valtrin.ini a device link: no main window"
    focus "$main"
    keys alt+e
    box=$(box_beside "$main") || fail "valtrin.ini a device link: no box at the end"
    keys Return
    ended "valtrin.ini a device link"
    [ -c "$work/dev/null" ] || fail "the device node was replaced: $(stat -c %F "$work/dev/null")"
    [ -L "$ini" ] || fail "the link valtrin.ini was replaced"
    echo "ok: valtrin.ini a link to a device: the end said it cannot write, the node and the link stay"
else
    echo "skipped: mknod is not allowed here (the device-link case)"
fi

# An end signal after a change: valtrin.ini written as by Beenden. An old temporary of a killed
# write is removed, a fresh one (a write going on) is not.
for sig in TERM INT HUP; do
    fresh_cwd
    touch -d '2 minutes ago' "$work/cwd/.valtrin.ini.valtrin-tmp-Ab12cd"
    touch "$work/cwd/.valtrin.ini.valtrin-tmp-Xy34ef"
    start_program
    main=$(window Valtrin) || fail "SIG$sig: no main window"
    focus "$main"
    # Ansicht > Hintergrund > Grün.
    keys alt Right Down Right Down Return
    sleep 0.3
    kill -"$sig" "$app_pid"
    ended "SIG$sig"
    grep -q '^Background=12639424' "$ini" 2>/dev/null || fail "SIG$sig: valtrin.ini does not hold Grün"
    [ -e "$work/cwd/.valtrin.ini.valtrin-tmp-Ab12cd" ] && fail "SIG$sig: the old temporary is still there"
    [ -e "$work/cwd/.valtrin.ini.valtrin-tmp-Xy34ef" ] || fail "SIG$sig: a fresh temporary was removed"
done
echo "ok: SIGTERM, SIGINT and SIGHUP each ended the program (exit 0) with Grün in valtrin.ini; an old temporary removed"

# SIGTERM while the plan window asks about its unsaved changes: no answer is waited for and
# nothing is saved; the settings are written.
fresh_cwd
start_program
main=$(window Valtrin) || fail "plan question: no main window"
focus "$main"
keys alt Right Down Right Down Return
keys alt Right Right Down f
plan=$(window "Valtrin - Finanzierungsplan") || fail "no window 'Valtrin - Finanzierungsplan'"
focus "$plan"
keys alt+b ctrl+a
xdotool type --delay 20 150000
keys Escape
box=$(box_beside "$main") || fail "no question after Esc with a change"
kill -TERM "$app_pid"
ended "SIGTERM with the plan window's question open"
grep -q '^Background=12639424' "$ini" 2>/dev/null || fail "SIGTERM at the question: valtrin.ini does not hold Grün"
[ -z "$(find "$work/cwd" -name '*.json')" ] || fail "SIGTERM at the question: a plan was saved"
echo "ok: SIGTERM with the plan window's question open ended the program, settings written, plan not saved"

# SIGTERM with the plan and the financing window open: their places written as Beenden writes them.
fresh_cwd
start_program
main=$(window Valtrin) || fail "places: no main window"
focus "$main"
keys alt Right Right Down f
plan=$(window "Valtrin - Finanzierungsplan") || fail "places: no plan window"
focus "$main"
keys alt Right Right Down g
fin=$(window "Valtrin - Finanzierung") || fail "places: no financing window"
kill -TERM "$app_pid"
ended "SIGTERM with the plan and financing windows open"
for section in Finanzierungsplan Finanzierung; do
    sed -n "/^\[$section\]/,/^\[/p" "$ini" | grep -q '^Left=' ||
        fail "SIGTERM: no place of [$section] in valtrin.ini: $(cat "$ini")"
done
echo "ok: SIGTERM wrote the places of the open plan and financing windows"

# A file name that is no UTF-8 opens and is shown escaped in the title; a working directory
# with an escape in its name, where valtrin.ini cannot be written: the message after SIGTERM
# on stderr shows it escaped.
rm -rf "$work/cwd"
esc_dir="$work/x$(printf '\033')y"
mkdir -p "$esc_dir/valtrin.ini"
ln -s "$esc_dir" "$work/cwd"
bad=$(printf 'F_\377\376.json')
cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/baufinanzierung.json" "$esc_dir/$bad"
start_program "$bad"
plan=$(window 'Valtrin - Finanzierungsplan – F_\\xff\\xfe.json') ||
    fail "no plan window for a name that is no UTF-8: $(xdotool search --onlyvisible --name Valtrin getwindowname %@ 2>/dev/null | cat -v)"
check_title "$plan" 'Valtrin - Finanzierungsplan – F_\\xff\\xfe.json'
kill -TERM "$app_pid"
ended "SIGTERM with valtrin.ini a folder"
grep -qF 'Unable to write to' "$work/app.log" || fail "no message on stderr: $(cat -v "$work/app.log")"
grep -qF 'x\u001by/valtrin.ini' "$work/app.log" || fail "the path not escaped: $(cat -v "$work/app.log")"
grep -q $'\033' "$work/app.log" && fail "a raw escape on stderr: $(cat -v "$work/app.log")"
echo "ok: a name that is no UTF-8 opened, escaped in the title; an escape in the path escaped on stderr"
