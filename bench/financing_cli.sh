#!/bin/bash
# financing_cli.sh VALTRIN_PLAN CLI_FLOOR [ROUNDS [OLD_VALTRIN_PLAN]]
#
# valtrin-plan (VALTRIN_PLAN, e.g. build/cli/valtrin-plan) on 1 000 financing files at once, their
# summaries one after the other, against the floor of bench/plan_cli.sh (CLI_FLOOR,
# build/bench/cli_floor: the same files read, the same bytes printed). The files are the reference
# financing (examples/finanzierung.json) with its numbers varied: price, state, fees, equity, one
# to three loans by repayment or by term, with and without a fixed-rate period, a follow-up rate,
# interest-only months and a budget. ROUNDS (default 21, at least 15) interleaved rounds; the
# figure is the median of the pairwise ratios of the wall times. With OLD_VALTRIN_PLAN (an earlier
# build, which must print the same bytes) in the same rounds too: before and after from one run.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/xbench.sh" || exit 1
cli_init financing_cli.sh "$@"

states=(NW BY BE HH SN HE BW NI)
mkdir -p "$work/financings"
for k in $(seq 0 999); do
    price=$((250000 + 1013 * k))
    equity=$((30000 + 211 * (k % 97) * 10))
    {
        printf '{\n  "format": "valtrin-financing",\n  "version": 1,\n  "name": "Haus %d",\n' "$k"
        printf '  "price": %d,\n  "state": "%s",\n' "$price" "${states[k % 8]}"
        printf '  "notary_percent": %d.%d,\n  "agent_percent": %d.%02d,\n' $((1 + k % 2)) $((k % 10)) \
            $((k % 4)) $((57 * k % 100))
        printf '  "equity": %d,\n  "first_payment": "20%02d-%02d",\n  "parts": [\n' "$equity" \
            $((27 + k % 8)) $((1 + k % 12))
        # The bank loan takes what the other loans leave of the price.
        printf '    {"kind": "bank", "name": "Hausbank", "principal": %d, "interest": %d.%02d,' \
            $((price - equity + 20000 - (k % 3) * 50000)) $((2 + k % 4)) $((13 * k % 100))
        printf ' "repayment": %d.%d, "fixed_years": %d' $((1 + k % 3)) $((k % 10)) $((5 + k % 16))
        ((k % 4 == 1)) && printf ', "follow_interest": %d.5' $((2 + k % 4))
        ((k % 4 == 3)) && printf ', "follow_interest": 4, "follow_repayment": 2.5'
        printf '}'
        if ((k % 3 >= 1)); then
            printf ',\n    {"kind": "kfw", "name": "KfW 124", "principal": 50000, "interest": 2.%d,' $((k % 10))
            printf ' "term_years": %d, "fixed_years": 10, "interest_only_months": %d}' $((20 + k % 16)) \
                $((12 * (k % 4)))
        fi
        if ((k % 3 == 2)); then
            printf ',\n    {"kind": "bauspar", "principal": 50000, "interest": 1.%d, "repayment": 5}' $((k % 10))
        fi
        printf '\n  ]'
        if ((k % 5)); then
            printf ',\n  "budget": {"net_income": %d, "adults": %d, "children": %d, "running_costs": 350}' \
                $((3500 + 37 * k)) $((1 + k % 2)) $((k % 4))
        fi
        printf '\n}\n'
    } >"$work/financings/financing$k.json"
done
files=("$work"/financings/financing*.json)

cli_same_bytes financing || exit 1
[ -n "${KEEP:-}" ] && mkdir -p "$KEEP" && cp "${files[@]}" "$KEEP"
cli_figures financing 1.6 || exit 1
