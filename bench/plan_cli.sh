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
cli_init plan_cli.sh "$@"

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

cli_same_bytes plan || exit 1
cli_figures plan 1.4 || exit 1
