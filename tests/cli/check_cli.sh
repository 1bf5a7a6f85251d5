#!/bin/bash
# check_cli.sh VALTRIN_PLAN FIXTURES EXAMPLES
# Runs valtrin-plan as a user would: outputs against the expected files, every bad input against
# its exit status and message, and every example plan.
set -u
prog=$1 fixtures=$2 examples=$3
. "$(dirname "${BASH_SOURCE[0]}")/common.sh" || exit 1

small=$fixtures/small.json
same "$fixtures/small.txt" "$small"
same "$fixtures/small.out.json" --json "$small"
same "$fixtures/small.years.csv" --years "$small"
same "$fixtures/small.months.csv" --months --decimal-point . "$small"
same "$fixtures/small.months.csv" --decimal-point=. "$small" --months

# --bom: the same bytes after the UTF-8 byte-order mark, also through -o and for a financing.
{ printf '\357\273\277'; cat "$fixtures/small.years.csv"; } >"$work/bom.csv"
same "$work/bom.csv" --years --bom "$small"
"$prog" --months --bom -o "$work/months-bom.csv" "$small" && [ "$(head -c 3 "$work/months-bom.csv" | od -An -tx1)" = " ef bb bf" ] ||
    problem "--months --bom -o"
{ printf '\357\273\277'; "$prog" --years "$examples/finanzierung.json"; } >"$work/fin-bom.csv"
same "$work/fin-bom.csv" --bom --years "$examples/finanzierung.json"

# -o writes the same bytes, replacing what was there; a failed write leaves the old file.
echo old >"$work/years.csv"
"$prog" --years -o "$work/years.csv" "$small" || problem "-o: exit $?"
cmp -s "$work/years.csv" "$fixtures/small.years.csv" || problem "-o wrote other bytes"
ls -A "$work" | grep -q '^\.years' && problem "-o left a temporary file"
"$prog" --years --output="$work/plan.csv" "$small" && cmp -s "$work/plan.csv" "$fixtures/small.years.csv" ||
    problem "--output=FILE"

# Plan files that are refused, with the key their message names.
plan() { printf '{"format": "valtrin-plan", "version": 1, %s}' "$1" >"$work/$2.json"; }
plan '"principal": 100000, "interest": 5, "payment": 416.66' never-ends
plan '"principal": 100000, "interest": 5, "payment": 500, "special_repayments": [{"amount": 1, "month": 1, "every": 12}]' every-alone
plan '"principal": 100000.001, "interest": 5, "payment": 500' decimals
plan '"principal": 100000, "interest": 5, "payment": 500, "fixed_years": 60' fixed-range
printf '{"format": "valtrin-plan", "version": 2}' >"$work/future.json"
printf '{"format": "valtrin-plan", "version": 1,' >"$work/broken.json"

expect 2 "never-ends.json: \"payment\": Die Rate deckt die Zinsen nicht." "$work/never-ends.json"
expect 2 "\"special_repayments\", Eintrag 1: \"every\" ohne \"count\"" --json "$work/every-alone.json"
expect 2 "\"principal\": höchstens 2 Nachkommastellen." --years "$work/decimals.json"
expect 2 "\"fixed_years\": Die Zinsbindung muss zwischen 0 und 50 Jahren liegen (0 = keine Zinsbindung)." "$work/fixed-range.json"
expect 2 "\"version\": Version 2 wird nicht unterstützt" "$work/future.json"
expect 2 "broken.json: Kein gültiges JSON (Zeile 1, Zeichen 40)." "$work/broken.json"
expect 2 "kann nicht gelesen werden: Datei oder Verzeichnis nicht gefunden." "$work/missing.json"
expect 2 "kann nicht gelesen werden: Ist ein Verzeichnis." "$work"
# A refused plan writes no output file.
expect 2 "Die Rate deckt die Zinsen nicht." -o "$work/not-written.csv" --years "$work/never-ends.json"
[ ! -e "$work/not-written.csv" ] || problem "a refused plan created the -o file"

# A payment lowered at 2 % that the assumed 4 % stretches: words without signs, the reason, and
# the signed figures in JSON. At 5 % the lowered payment no longer covers the interest.
lowered='"principal": 100000, "interest": 2, "fixed_years": 5, "special_repayments": [{"amount": 10000, "month": 12}], "effect": "payment"'
plan "$lowered"', "repayment": 4, "follow_interest": 4' stretched
plan "$lowered"', "repayment": 3, "follow_interest": 5' outrun
"$prog" "$work/stretched.json" >"$work/out" 2>"$work/err" || problem "stretched plan: exit $?"
grep -qE "^Mehrkosten trotz Sondertilgungen: +8.066,99 € Mehrzinsen, 70 Monate länger$" "$work/out" ||
    problem "stretched plan: $(grep Sondertilgungen "$work/out")"
grep -qF "der angenommene Anschlusszins ist höher" "$work/out" || problem "stretched plan: no reason given"
"$prog" --json "$work/stretched.json" >"$work/out" 2>"$work/err" || problem "stretched plan --json: exit $?"
tr -d ' \n' <"$work/out" | grep -qF '"saving":{"interest":"-8066.99","months":-70}' ||
    problem "stretched plan --json: $(grep -A2 saving "$work/out")"
expect 2 "outrun.json: \"effect\": Nach der Zinsbindung deckt die gesenkte Rate (258,85 €) die Zinsen" "$work/outrun.json"

# Bad command lines.
expect 2 "keine Plandatei angegeben"
expect 2 "unbekannte Option --csv" --csv "$small"
expect 2 "nur eine der Optionen --json, --years und --months" --json --years "$small"
expect 2 "--decimal-point erwartet ',' oder '.', nicht ';'" --years --decimal-point ';' "$small"
expect 2 "--decimal-point gilt nur mit --years oder --months" --decimal-point . "$small"
expect 2 "--bom gilt nur mit --years oder --months" --bom --json "$small"
expect 2 "Option -o braucht einen Wert" "$small" -o
expect 2 "gelten für genau eine Plandatei" --json "$small" "$small"

# Anything else is status 1.
expect 1 "kann nicht geschrieben werden" -o "$work/no/such/dir/out.csv" --years "$small"
if [ -w /dev/full ]; then
    "$prog" --json "$small" >/dev/full 2>"$work/err"
    [ $? = 1 ] || problem "writing to a full disk: exit $?, want 1"
    grep -qF "die Ausgabe kann nicht geschrieben werden" "$work/err" || problem "full disk: '$(cat "$work/err")'"
fi

"$prog" --help >"$work/out" && grep -q '^Aufruf: valtrin-plan' "$work/out" || problem "--help"
"$prog" --version | grep -qE '^valtrin-plan [0-9]+\.[0-9]+\.[0-9]+$' || problem "--version"

# Every example, alone in each form and all at once; several plans: each under its name, a bad
# one reported while the others are shown.
for f in "$examples"/*.json; do
    for opt in "" --json --years --months; do
        "$prog" $opt "$f" >"$work/out" 2>"$work/err" || problem "example $(basename "$f") $opt: $(cat "$work/err")"
    done
done
"$prog" "$examples"/*.json >"$work/out" || problem "valtrin-plan examples/*.json: exit $?"
[ "$(grep -c '^== .* ==$' "$work/out")" = "$(ls "$examples"/*.json | wc -l)" ] || problem "examples/*.json: headings"
"$prog" "$small" "$work/never-ends.json" >"$work/out" 2>"$work/err"
[ $? = 2 ] || problem "a bad plan among several: exit, want 2"
grep -q "Kleiner Plan" "$work/out" || problem "a bad plan among several: the good one not shown"
grep -q "never-ends.json" "$work/err" || problem "a bad plan among several: not reported"

[ "$fail" = 0 ] && echo "ok"
exit "$fail"
