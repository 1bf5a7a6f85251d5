#!/bin/bash
# plan_cli.sh VALTRIN_PLAN CLI_FLOOR [ROUNDS [OLD_VALTRIN_PLAN]]
#
# valtrin-plan (VALTRIN_PLAN, e.g. build/cli/valtrin-plan) on 1 000 plan files at once, their
# summaries one after the other, against its floor (CLI_FLOOR, build/bench/cli_floor): a program
# that reads the same files and prints the same bytes, taken from valtrin-plan's own output.
# ROUNDS (default 21, at least 15) interleaved rounds, valtrin-plan first in odd rounds; the
# figure is the median of the pairwise ratios of the wall times. With OLD_VALTRIN_PLAN (an earlier
# build, which must print the same bytes) in the same rounds too: before and after from one run.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/xbench.sh" || exit 1
take_args 2 "plan_cli.sh VALTRIN_PLAN CLI_FLOOR [ROUNDS [OLD_VALTRIN_PLAN]]" "$@"
cli=${programs[0]}
floor=${programs[1]}
old=
if ((${#rest[@]} > 0)); then
    need_programs "${rest[0]}"
    old=$(realpath "${rest[0]}")
fi
xbench_init

# Offers of every common kind: 5 000 to 1 000 000 at 0,5 to 8 %, by repayment or by payment,
# with and without a fixed-rate period, its follow-up, special repayments, fees and disagio.
mkdir -p "$work/plans"
for k in $(seq 0 999); do
    {
        printf '{"format": "valtrin-plan", "version": 1, "name": "Angebot %d",\n' "$k"
        printf ' "principal": %d, "interest": %d.%02d,\n' $((5000 + 997 * k)) $((k % 8)) $((5 + 37 * k % 95))
        if ((k % 3)); then
            printf ' "repayment": %d.%d,\n' $((1 + k % 4)) $((k % 10))
        else
            printf ' "payment": %d,\n' $(((5000 + 997 * k) / 120 + 50))
        fi
        printf ' "first_payment": "20%02d-%02d"' $((27 + k % 10)) $((1 + k % 12))
        ((k % 2)) && printf ',\n "fixed_years": %d, "follow_interest": 4.5, "follow_repayment": 2' $((5 + k % 16))
        ((k % 5 == 0)) && printf ',\n "special_repayments": [{"amount": 1000, "month": 12, "every": 12, "count": 10}]'
        ((k % 7 == 0)) && printf ',\n "fees": 500, "disagio_percent": 1'
        printf '\n}\n'
    } >"$work/plans/plan$k.json"
done
files=("$work"/plans/plan*.json)

"$cli" "${files[@]}" >"$work/expected" 2>"$work/errors"
rc=$?
((rc == 0)) || { echo "valtrin-plan failed ($rc) on the plan files:"; head -5 "$work/errors"; exit 1; }
"$floor" "$work/expected" "${files[@]}" >"$work/floor-out" || exit 1
cmp -s "$work/expected" "$work/floor-out" || { echo "the floor's bytes differ from valtrin-plan's"; exit 1; }
if [ -n "$old" ]; then
    "$old" "${files[@]}" 2>/dev/null | cmp -s - "$work/expected" || { echo "the old build's bytes differ"; exit 1; }
fi

# One run: its wall time in microseconds.
timed() {
    local start=${EPOCHREALTIME/./}
    "$@" >/dev/null || return 1
    echo $((${EPOCHREALTIME/./} - start))
}
run_cli() { timed "$cli" "${files[@]}"; }
run_floor() { timed "$floor" "$work/expected" "${files[@]}"; }
run_old() { timed "$old" "${files[@]}"; }
if [ -n "$old" ]; then
    interleave "$work/rounds" run_cli run_floor run_old || exit 1
else
    interleave "$work/rounds" run_cli run_floor || exit 1
fi
echo "$rounds rounds, order alternating; $(wc -c <"$work/expected") bytes of summaries"
[ -n "$old" ] && figure_line "$work/rounds" "before: valtrin-plan on 1 000 plan files" 3 2 1000 ms 1.5
figure_line "$work/rounds" "valtrin-plan on 1 000 plan files" 1 2 1000 ms 1.5
