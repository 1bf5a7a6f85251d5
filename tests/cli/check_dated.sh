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
