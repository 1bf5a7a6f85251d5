#!/bin/bash
# check_dated.sh VALTRIN_PLAN FIXTURES
# A plan paid out in tranches through valtrin-plan: the summary's construction block, the JSON
# keys and the month table with the construction months first; bad payouts refused with exit 2.
set -u
prog=$1 fixtures=$2
. "$(dirname "${BASH_SOURCE[0]}")/common.sh" || exit 1

dated=$fixtures/dated-tranches.json
same "$fixtures/dated-tranches.txt" "$dated"
same "$fixtures/dated-tranches.out.json" --json "$dated"
same "$fixtures/dated-tranches.months.csv" --months "$dated"

# A financing of two dated loans: the parts' construction months together, each one's exit right.
same "$fixtures/dated-financing.txt" "$fixtures/dated-financing.json"
# Its tables hold them: 2027 a year of construction months only, the month table starting with them
# and each loan's column holding what it pays then.
fin=$fixtures/dated-financing.json
"$prog" --years "$fin" | sed -n 2p | tr -d '\r' | grep -qxF '2027;4160,24;2577,98;0,00;0,00;6738,22;186200,00' ||
    problem "financing --years 2027: $("$prog" --years "$fin" | sed -n 2p)"
"$prog" --months "$fin" | sed -n 14,15p | tr -d '\r' >"$work/fin-months"
printf '%s\n' '03/2028 (Bauphase);266000,00;1039,67;1039,67;0,00;0,00;0,00;366000,00;798,00;241,67' \
    '04/2028;366000,00;1657,56;1039,67;0,00;617,89;0,00;365382,11;1241,33;416,23' | cmp -s - "$work/fin-months" ||
    problem "financing --months around the first payment: $(cat "$work/fin-months")"

# One payout and no commitment rate: no commitment column.
"$prog" --months "$fixtures/dated-once.json" >"$work/once.csv" 2>&1 || problem "--months one payout: exit $?"
head -n 1 "$work/once.csv" | grep -q 'Bereitstellungszinsen' && problem "commitment column without a commitment rate"
sed -n 2p "$work/once.csv" | grep -qF '03/2027 (Bauphase);0,00;284,44;284,44;0,00;0,00;200000,00' ||
    problem "first construction month: $(sed -n 2p "$work/once.csv")"

# --years as the window and the print show it: 2027 of construction months only, with the commitment.
"$prog" --years "$dated" >"$work/years.csv" 2>&1 || problem "--years: exit $?"
head -n 1 "$work/years.csv" | grep -q '^Jahr;Zinsen;Bereitstellungszinsen;' || problem "--years heads: $(head -n 1 "$work/years.csv")"
sed -n 2p "$work/years.csv" | grep -qF '2027;4943,75;1127,50;0,00;0,00;6071,25;300000,00' ||
    problem "--years 2027: $(sed -n 2p "$work/years.csv")"

sed 's/"amount": 66000/"amount": 56000/' "$dated" >"$work/short.json"
expect 2 '"payouts": Die Auszahlungen ergeben 290.000,00 €, das Darlehen 300.000,00 €' "$work/short.json"
sed 's/2027-12-20/2028-02-01/' "$dated" >"$work/late.json"
expect 2 '"payouts", Eintrag 4, "date": Auszahlung 4: liegt im Monat der ersten Rate oder danach' "$work/late.json"
expect 2 '"payouts", Eintrag 4, "date": Auszahlung 4' --json "$work/late.json"

exit $fail
