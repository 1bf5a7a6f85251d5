#!/bin/bash
# check_options.sh VALTRIN
# Options refused before Qt starts: without a display an unknown option ends with status 2 and
# a message (no abort), an escape sequence in it shown escaped.
set -u
prog=$1
fail=0
err=$(mktemp)
trap 'rm -f "$err"' EXIT
for option in --bogus -x $'-\e]0;TITEL\a'; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$prog" -style Fusion "$option" 2>"$err" >/dev/null
    rc=$?
    [ "$rc" = 2 ] || { echo "FAIL: valtrin $option without a display: exit $rc"; fail=1; }
    grep -q '^valtrin: unbekannte Option ' "$err" || { echo "FAIL: valtrin $option: $(cat -v "$err")"; fail=1; }
    grep -q $'[\x01-\x1f]' "$err" && { echo "FAIL: valtrin $option: raw control characters: $(cat -v "$err")"; fail=1; }
done
grep -qF 'unbekannte Option -\u001b]0;TITEL\u0007' "$err" || { echo "FAIL: not escaped: $(cat -v "$err")"; fail=1; }
# The program's own options pass, with the value of --settings-dir: the refusal names the next.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$prog" --settings-dir --bogus-dir --new-instance \
    --desktop-settings --settings-dir=/tmp --bogus 2>"$err" >/dev/null
grep -q '^valtrin: unbekannte Option --bogus$' "$err" || { echo "FAIL: own options: $(cat -v "$err")"; fail=1; }
[ "$fail" = 0 ] && echo "ok"
exit "$fail"
