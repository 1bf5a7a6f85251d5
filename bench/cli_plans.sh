#!/bin/bash
# cli_plans.sh [VALTRIN_PLAN] [ROUNDS]
#
# valtrin-plan on 1 000 plan files in one call (the summary of each), ROUNDS times (default 7);
# prints the median wall time. The plans are made afresh from a fixed seed, so two builds are
# timed on the same files: a mix of rate and payment plans, fixed periods with and without a
# follow-up rate, interest-only months and special repayments.
set -eu
cli=${1:-build/cli/valtrin-plan}
rounds=${2:-7}
[ -x "$cli" ] || { echo "no program at $cli (build first)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import json, random, sys
random.seed(20)
for i in range(1000):
    p = {"format": "valtrin-plan", "version": 1,
         "principal": random.randrange(50, 800) * 1000,
         "interest": random.randrange(50, 600) / 100}
    if i % 3:
        p["repayment"] = random.randrange(100, 500) / 100
    else:
        p["payment"] = round(p["principal"] * (p["interest"] + 3) / 1200, 2)
    if i % 2:
        p["fixed_years"] = random.choice([5, 10, 15, 20])
        if i % 4 == 1:
            p["follow_interest"] = random.randrange(100, 600) / 100
            p["follow_repayment"] = 2
    if i % 7 == 0:
        p["interest_only_months"] = 12
    if i % 5 == 0:
        p["special_repayments"] = [{"amount": 5000, "month": 14, "every": 12, "count": 5}]
    with open(f"{sys.argv[1]}/plan{i:04}.json", "w") as f:
        json.dump(p, f)
PY
"$cli" "$work"/plan*.json > /dev/null || { echo "the plans do not compute"; exit 1; }
times=()
for ((r = 0; r < rounds; ++r)); do
    start=$(date +%s%N)
    "$cli" "$work"/plan*.json > /dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((rounds + 1) / 2))p")
echo "valtrin-plan, 1000 plan files: median ${median} ms of ${rounds} rounds (${times[*]})"
