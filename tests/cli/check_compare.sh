#!/bin/bash
# check_compare.sh VALTRIN_PLAN FIXTURES BANKPLANS
# valtrin-plan --compare and --check as a user runs them: outputs against the expected files, every
# bad input against its exit status and message.
set -u
prog=$1 fixtures=$2 bankplans=$3
. "$(dirname "${BASH_SOURCE[0]}")/common.sh" || exit 1

a=$fixtures/offer-10.json b=$fixtures/offer-15.json
# The window's copy text: TAB between cells, CR LF after each row; the unnamed offer under its file name.
same "$fixtures/compare.txt" --compare "$a" "$b"
same "$fixtures/compare-12.json" --compare --json --horizon 12 "$a" "$b"
same "$fixtures/compare-12.json" "$a" --horizon=12 --compare "$b" --json
"$prog" --compare "$a" "$b" "$a" "$b" >"$work/out" || problem "four offers: exit $?"
[ "$(head -n 1 "$work/out")" = "$(printf 'Angebot\toffer-10\tBank B\toffer-10\tBank B\r')" ] || problem "four offers"
"$prog" --compare --horizon 1 "$a" "$b" | grep -q "^Restschuld nach 1 Jahr"$'\t' || problem "--horizon 1"
"$prog" --compare -o "$work/cmp.txt" "$a" "$b" && cmp -s "$work/cmp.txt" "$fixtures/compare.txt" || problem "--compare -o"
# Loans of different size: the note first, and no amount marked as best.
"$prog" --compare "$a" "$fixtures/small.json" | head -n 1 | grep -q '^Die Darlehensbeträge sind verschieden: ' ||
    problem "different amounts: no note"
"$prog" --compare --json "$a" "$fixtures/small.json" >"$work/out"
grep -q '"note": "Die Darlehensbeträge sind verschieden' "$work/out" || problem "different amounts: no JSON note"

# The bank-plan check: the report as the dialog shows it, and as JSON.
same "$fixtures/check-pdf.txt" --check "$bankplans/pdf-de.json" "$bankplans/pdf-de.txt"
same "$fixtures/check-slip.json" --check --json "$bankplans/slip.json" "$bankplans/slip-pdf.txt"
for s in excel-de:excel-de.tsv english:english.csv sparkasse:sparkasse-1252.csv five-columns:five-columns.csv; do
    "$prog" --check --json "$bankplans/${s%%:*}.json" "$bankplans/${s#*:}" >"$work/out" ||
        problem "--check ${s#*:}: exit $?"
    grep -q '"first_difference": null' "$work/out" || problem "--check ${s#*:}: a difference"
done

# Bad pastes: status 2, the file and the reason on stderr; the plan file is left as it was.
printf 'Tilgungsplan\nMonat Zinsen Tilgung Restschuld\n' >"$work/words.txt"
printf '1 791,67 458,33 333,34 199.666,66\n' >"$work/one.txt"
printf '1 100,00 200,00 300,00 400,00\n2 150,00 250,00 50,00 10,00\n3 17,00 4,00 900,00 12,00\n' >"$work/noise.txt"
cp "$bankplans/slip.json" "$work/plan.json"
expect 2 "words.txt: Der Text enthält keine Zahlen" --check "$work/plan.json" "$work/words.txt"
expect 2 "one.txt: Nur eine Monatszeile gefunden (Zeile 1)" --check --json "$work/plan.json" "$work/one.txt"
expect 2 "noise.txt: Die Spalten passen zu keiner Tilgungsrechnung" --check "$work/plan.json" "$work/noise.txt"
expect 2 "missing.csv: kann nicht gelesen werden: Datei oder Verzeichnis nicht gefunden" --check "$work/plan.json" \
    "$work/missing.csv"
expect 2 "kann nicht gelesen werden: Ist ein Verzeichnis" --check "$work/plan.json" "$work"
cmp -s "$work/plan.json" "$bankplans/slip.json" || problem "--check changed the plan file"
head -c 5000000 /dev/zero | tr '\0' '1' >"$work/huge.txt"
expect 2 "huge.txt: Der Text ist zu lang (mehr als 4 MB)." --check "$work/plan.json" "$work/huge.txt"

# Bad plan files and command lines.
printf '{"format": "valtrin-plan", "version": 1, "principal": 100000, "interest": 5, "payment": 416.66}' \
    >"$work/never-ends.json"
expect 2 "never-ends.json: \"payment\": Die Rate deckt die Zinsen nicht." --compare "$a" "$work/never-ends.json"
expect 2 "never-ends.json: \"payment\": Die Rate deckt die Zinsen nicht." --check "$work/never-ends.json" \
    "$bankplans/slip-pdf.txt"
expect 2 "--compare braucht zwei bis vier Plandateien" --compare "$a"
expect 2 "--compare braucht zwei bis vier Plandateien" --compare "$a" "$b" "$a" "$b" "$a"
expect 2 "--check braucht eine Plandatei und den Plan der Bank" --check "$a"
expect 2 "--horizon erwartet eine ganze Zahl von 1 bis 100 (Jahre), nicht '0'" --compare --horizon 0 "$a" "$b"
expect 2 "--horizon erwartet eine ganze Zahl von 1 bis 100 (Jahre), nicht '101'" --compare --horizon 101 "$a" "$b"
expect 2 "--horizon erwartet eine ganze Zahl von 1 bis 100 (Jahre), nicht '2,5'" --compare --horizon 2,5 "$a" "$b"
expect 2 "Option --horizon braucht einen Wert" --compare "$a" "$b" --horizon
expect 2 "--horizon gilt nur mit --compare" --horizon 5 "$a"
expect 2 "--horizon gilt nur mit --compare" --check --horizon 5 "$a" "$b"
expect 2 "nur eine der Optionen --compare und --check" --compare --check "$a" "$b"
expect 2 "--years und --months gelten nicht mit --compare" --compare --years "$a" "$b"
expect 2 "--decimal-point gilt nicht mit --check" --check --decimal-point . "$a" "$b"

# Anything else is status 1.
if [ -w /dev/full ]; then
    "$prog" --compare "$a" "$b" >/dev/full 2>"$work/err"
    [ $? = 1 ] || problem "--compare to a full disk: exit $?, want 1"
fi
"$prog" --help | grep -q -- "--compare" || problem "--help does not name --compare"

[ "$fail" = 0 ] && echo "ok"
exit "$fail"
