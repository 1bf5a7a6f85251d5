#!/bin/bash
# check_hostile.sh VALTRIN_PLAN FIXTURES
# valtrin-plan on files that are not plan files: a FIFO (must not wait for a writer), a device,
# a file beyond the size cap, a million special repayments, raw control characters and NUL bytes,
# numbers beyond a double; -o to standard output, and a crash's old temporaries cleared.
set -u
prog=$1 fixtures=$2
. "$(dirname "${BASH_SOURCE[0]}")/common.sh" || exit 1
small=$fixtures/small.json

# Nothing here may wait: a hang is a failure, not a stuck run.
prog_unbounded=$prog
prog() { timeout 10 "$prog_unbounded" "$@"; }
prog=prog

mkfifo "$work/fifo"
expect 2 "$work/fifo: kann nicht gelesen werden: eine benannte Pipe (FIFO), keine gewöhnliche Datei." "$work/fifo"
expect 2 "fifo: kann nicht gelesen werden: eine benannte Pipe (FIFO)" --check "$small" "$work/fifo"
expect 2 "/dev/zero: kann nicht gelesen werden: ein Gerät, keine gewöhnliche Datei." /dev/zero
# A pipe the shell hands over has its writer already: read as a file.
same "$fixtures/small.txt" <(cat "$small")
truncate -s 5M "$work/huge.json"
expect 2 "huge.json: ist zu groß (mehr als 4 MB)." "$work/huge.json"
# A file is read in one go by its size: exactly 4 MB (a plan and blanks) is read whole, a byte
# more is refused; a file whose size says 0 (as in /proc) is read to its end all the same.
{ cat "$small"; head -c $((4 * 1024 * 1024 - $(wc -c <"$small"))) /dev/zero | tr '\0' ' '; } >"$work/full.json"
same "$fixtures/small.txt" "$work/full.json"
printf ' ' >>"$work/full.json"
expect 2 "full.json: ist zu groß (mehr als 4 MB)." "$work/full.json"
expect 2 'oom_score_adj: Die Plandatei muss ein JSON-Objekt sein.' /proc/self/oom_score_adj
if [ -e /etc/shadow ] && [ ! -r /etc/shadow ]; then
    expect 2 "kann nicht gelesen werden: Keine Berechtigung." /etc/shadow
fi

# Plan texts that are refused, each naming its key, control characters escaped.
head='{"format": "valtrin-plan", "version": 1, '
body='"principal": 100000, "interest": 5, "payment": 500'
refused() { # MESSAGE TEXT (printf format)
    printf "$2" >"$work/plan.json"
    expect 2 "$1" "$work/plan.json"
    grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$work/err" && problem "raw control character in: $(cat -v "$work/err")"
}
refused 'Unbekannter Schlüssel "ab\u0000cd".' "$head"'"ab\\u0000cd": 1}'
refused 'Unbekannter Schlüssel "x\u001b[2J\u0007\u009by".' "$head"'"x\\u001b[2J\\u0007\\u009by": 1}'
refused '"principal": Die Zahl ist zu groß. Der Darlehensbetrag muss' "$head"'"principal": 1e309}'
refused '"special_repayments", Eintrag 1, "month": Die Zahl ist zu groß.' \
    "$head$body"', "special_repayments": [{"amount": 1, "month": '"$(printf '9%.0s' $(seq 400))"'}]}'
refused 'Kein gültiges JSON (Zeile 1, Zeichen 93): ein Nullbyte.' "$head$body"'}\0{"principal": 1}'
{
    printf '%s%s, "special_repayments": [' "$head" "$body"
    for _ in $(seq 1201); do printf '{"amount": 1, "month": 1},'; done
    printf '{"amount": 1, "month": 1}]}'
} >"$work/many.json"
expect 2 '"special_repayments": höchstens 1200 Einträge' "$work/many.json"
# A financing's names reach its summary escaped (the file can give control characters only as
# JSON escapes).
printf '%s' '{"format": "valtrin-financing", "version": 1, "name": "Haus\u001b[2J", "price": 300000,
 "state": "NW", "equity": 60000, "parts": [{"kind": "bank", "name": "Bank\u0007", "principal": 260000,
 "interest": 3, "repayment": 2}, {"kind": "kfw", "name": "K\u009b\u00e4", "principal": 50000, "interest": 2,
 "term_years": 20}]}' >"$work/names.json"
"$prog" "$work/names.json" "$work/names.json" >"$work/out" 2>"$work/err"
grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$work/out" && problem "raw control character in a summary: $(cat -v "$work/out")"
for shown in 'Haus\u001b[2J' 'Bank\u0007' 'K\u009bä'; do
    grep -qF "$shown" "$work/out" || problem "not in the summary: $shown"
done
# A file name is shown escaped too.
esc=$(printf 'x\033[2Jy.json')
cp "$work/many.json" "$work/$esc"
expect 2 'x\u001b[2Jy.json' "$work/$esc"
# Also that of a file that cannot be read, and of a financing file's refusal.
expect 2 'x\u001b[2Jy.json: kann nicht gelesen werden' "$work/missing-$esc"
grep -q $'\x1b' "$work/err" && problem "raw escape in: $(cat -v "$work/err")"
# And in the heading over each of several summaries.
cp "$small" "$work/small-$esc"
"$prog" "$small" "$work/small-$esc" >"$work/out" 2>"$work/err" || problem "two plans: exit $?"
grep -qF "== $work/small-x\u001b[2Jy.json ==" "$work/out" || problem "heading: $(grep '^==' "$work/out" | cat -v)"
grep -q $'\x1b' "$work/out" && problem "raw escape in the headings"
printf '{"format": "valtrin-financing", "version": 1, "price": "x"}' >"$work/fin-$esc"
expect 2 'fin-x\u001b[2Jy.json: ' "$work/fin-$esc"
grep -q $'\x1b' "$work/err" && problem "raw escape in: $(cat -v "$work/err")"

# A key or value of megabytes is quoted cut to 200 characters, with its length.
{ printf '%s"' "$head"; head -c 3000000 /dev/zero | tr '\0' k; printf '": 1}'; } >"$work/longkey.json"
expect 2 "Unbekannter Schlüssel \"$(printf 'k%.0s' $(seq 200))…\" (3.000.000 Zeichen)." "$work/longkey.json"
[ "$(wc -c <"$work/err")" -lt 400 ] || problem "long key: a message of $(wc -c <"$work/err") bytes"
{ printf '{"format": "valtrin-plan", "version": 2.'; head -c 2998 /dev/zero | tr '\0' 0; printf '}'; } >"$work/longver.json"
expect 2 "Version 2.$(printf '0%.0s' $(seq 198))… (3.000 Zeichen) wird nicht unterstützt" "$work/longver.json"
expect 2 "nicht 'xxxxx" --horizon "$(head -c 5000 /dev/zero | tr '\0' x)" --compare "$small" "$small"
[ "$(wc -c <"$work/err")" -lt 1000 ] || problem "long option value: a message of $(wc -c <"$work/err") bytes"

# C1 controls of a plan's name and bytes of a file name that are no UTF-8 are shown escaped, on
# stdout and on stderr.
printf '%s"name": "a\\u009b2Jb\\u001bc", %s}' "$head" "$body" >"$work/c1.json"
"$prog" "$work/c1.json" >"$work/out" 2>"$work/err" || problem "C1 name: exit $?"
grep -qF 'a\u009b2Jb\u001bc' "$work/out" || problem "C1 name: $(head -n 1 "$work/out" | cat -v)"
grep -q $'\xc2\x9b' "$work/out" && problem "C1 name: raw U+009B on stdout"
bad=$(printf 'F_\xff\xfe\x9b.json')
expect 2 'F_\xff\xfe\x9b.json: kann nicht gelesen werden' "$work/$bad"
LC_ALL=C grep -q $'[\x80-\xff]' "$work/err" && problem "non-UTF-8 name: raw bytes in: $(cat -v "$work/err")"
# A missing file named once.
expect 2 "valtrin-plan: $work/nowhere.json: kann nicht gelesen werden" "$work/nowhere.json"
[ "$(grep -o nowhere.json "$work/err" | wc -l)" = 1 ] || problem "missing file named more than once: $(cat "$work/err")"

# A bank plan numbered past month 1200 is refused as a dated one is.
for i in $(seq 1201); do echo "$i;100,00;400,00;500,00;1000,00"; done >"$work/numbered.csv"
expect 2 "numbered.csv: Der Plan hat mehr als 1200 Monatszeilen." --check "$small" "$work/numbered.csv"

# -o - and -o /dev/stdout: standard output, as without -o (and no file named "-" here).
cd "$work" || exit 1
same "$fixtures/small.years.csv" --years -o - "$small"
for name in /dev/stdout /dev/fd/1; do
    "$prog" --years -o "$name" "$small" | cmp -s - "$fixtures/small.years.csv" || problem "-o $name into a pipe"
done
"$prog" --years -o /dev/stdout "$small" >"$work/redirected.csv"
cmp -s "$work/redirected.csv" "$fixtures/small.years.csv" || problem "-o /dev/stdout into a file"
[ ! -e ./- ] || problem "-o - made a file named -"

# A crash's temporaries older than a minute, of any target in the folder, go with the next write
# there; a fresh one (another write going on) and an older file of another pattern stay.
touch -d '2 minutes ago' "$work/.out.csv.valtrin-tmp-Ab12cd" "$work/.other.csv.valtrin-tmp-Ab12cd" \
    "$work/.other.csv.tmp-Ab12cd" "$work/.other.csv.valtrin-tmp-Ab12"
touch "$work/.out.csv.valtrin-tmp-Xy34ef"
"$prog" --years -o "$work/out.csv" "$small" || problem "-o out.csv: exit $?"
[ -e "$work/.out.csv.valtrin-tmp-Ab12cd" ] && problem "-o: the old temporary is still there"
[ -e "$work/.other.csv.valtrin-tmp-Ab12cd" ] && problem "-o: another target's old temporary is still there"
[ -e "$work/.out.csv.valtrin-tmp-Xy34ef" ] || problem "-o: a fresh temporary was removed"
[ -e "$work/.other.csv.tmp-Ab12cd" ] && [ -e "$work/.other.csv.valtrin-tmp-Ab12" ] ||
    problem "-o: a file of another pattern was removed"

# -o to the longest name the folder takes: the temporary's name is cut to fit. A longer name, a
# folder that is a file: the reasons in German.
long=$(printf 'a%.0s' $(seq 250)).csv
"$prog" --years -o "$work/$long" "$small" && cmp -s "$work/$long" "$fixtures/small.years.csv" ||
    problem "-o to a name of 254 bytes: $(cat "$work/err" 2>/dev/null)"
expect 1 "kann nicht geschrieben werden: Der Dateiname ist zu lang" --years -o "$work/x$long$long" "$small"
expect 1 "kann nicht geschrieben werden: Ist kein Verzeichnis" --years -o "$work/out.csv/x.csv" "$small"
# -o onto a FIFO: refused at once, the FIFO stays.
expect 1 "kann nicht geschrieben werden: keine gewöhnliche Datei" --years -o "$work/fifo" "$small"
[ -p "$work/fifo" ] || problem "-o replaced the FIFO"

[ "$fail" = 0 ] && echo "ok"
exit "$fail"
