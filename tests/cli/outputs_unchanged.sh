#!/bin/bash
# Every output of valtrin-plan on the examples and 200 random plans, as checksums: a change to how
# the tables are rendered must leave every byte where it was.
#   outputs_unchanged.sh record PROG EXAMPLES BANKPLANS SUMS   writes SUMS from PROG's outputs,
#                                                             with the wording changes below applied
#   outputs_unchanged.sh check  PROG EXAMPLES BANKPLANS SUMS   fails on the first output that differs
set -u
mode=$1 prog=$(realpath "$2") examples=$(realpath "$3") bankplans=$(realpath "$4") sums=$(realpath -m "$5")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 200 plans from a fixed seed: every input kind, dated and undated, both effects.
awk -v dir="$work" 'BEGIN {
    srand(20261225)
    for (i = 1; i <= 200; i++) {
        f = sprintf("%s/p%03d.json", dir, i)
        printf "{\"format\": \"valtrin-plan\", \"version\": 1,\n" > f
        printf "\"principal\": %d,\n", 10000 + int(rand() * 49) * 10000 > f
        printf "\"interest\": %.2f,\n", 0.5 + int(rand() * 700) / 100 > f
        if (rand() < 0.8) printf "\"repayment\": %.1f,\n", 1 + int(rand() * 40) / 10 > f
        else printf "\"payment\": %d,\n", 0 > f
        if (rand() < 0.6) printf "\"first_payment\": \"%d-%02d\",\n", 2026 + int(rand() * 5), 1 + int(rand() * 12) > f
        if (rand() < 0.7) {
            printf "\"fixed_years\": %d,\n", 5 + int(rand() * 4) * 5 > f
            if (rand() < 0.6) printf "\"follow_interest\": %.2f,\n", 1 + int(rand() * 600) / 100 > f
            if (rand() < 0.4) printf "\"follow_repayment\": %.1f,\n", 1 + int(rand() * 30) / 10 > f
        }
        if (rand() < 0.25) printf "\"interest_only_months\": %d,\n", 1 + int(rand() * 36) > f
        if (rand() < 0.5) {
            printf "\"special_repayments\": [" > f
            n = 1 + int(rand() * 3)
            for (k = 1; k <= n; k++) {
                if (k > 1) printf ", " > f
                if (rand() < 0.5) printf "{\"amount\": %d", 1000 + int(rand() * 20) * 1000 > f
                else printf "{\"percent\": %.1f", 1 + int(rand() * 50) / 10 > f
                printf ", \"month\": %d", 1 + int(rand() * 120) > f
                if (rand() < 0.5) printf ", \"every\": 12, \"count\": %d", 2 + int(rand() * 9) > f
                printf "}" > f
            }
            printf "],\n" > f
            if (rand() < 0.4) printf "\"effect\": \"payment\",\n" > f
        }
        if (rand() < 0.3) printf "\"fees\": %d,\n", int(rand() * 2000) > f
        if (rand() < 0.2) printf "\"disagio_percent\": %.1f,\n", int(rand() * 40) / 10 > f
        printf "\"name\": \"Zufall %d\"}\n", i > f
        close(f)
    }
}'
# A payment of 0 above stands for "the payment of a 2 % repayment", written as an amount.
for f in "$work"/p*.json; do
    grep -q '"payment": 0,' "$f" || continue
    p=$(grep -o '"principal": [0-9]*' "$f" | grep -o '[0-9]*$')
    r=$(grep -o '"interest": [0-9.]*' "$f" | grep -o '[0-9.]*$')
    pay=$(awk -v p="$p" -v r="$r" 'BEGIN { printf "%.2f", p * (r + 2.5) / 1200 }')
    sed -i "s/\"payment\": 0,/\"payment\": $pay,/" "$f"
done

cd "$work"
plans=("$examples"/*.json p*.json)
out() { # NAME ARGS...: stdout, stderr and exit status of one call
    local name=$1
    shift
    "$prog" "$@" >"$work/o.$name" 2>&1
    echo "exit $?" >>"$work/o.$name"
}
n=0
for f in "${plans[@]}"; do
    b=$(basename "$f" .json)
    out "$b.txt" "$f"
    out "$b.json" --json "$f"
    out "$b.years" --years "$f"
    out "$b.months" --months "$f"
    out "$b.months-point" --months --decimal-point . "$f"
    n=$((n + 1))
    if [ $((n % 3)) = 0 ]; then
        out "$b.compare" --compare "${plans[n - 3]}" "${plans[n - 2]}" "$f"
        out "$b.compare-json" --compare --json --horizon $((5 + n % 20)) "${plans[n - 2]}" "$f"
    fi
done
for j in "$bankplans"/*.json; do
    for bank in "$bankplans"/*; do
        case $bank in *.json) continue ;; esac
        b=$(basename "$j" .json).$(basename "$bank")
        out "check.$b" --check "$j" "$bank"
        out "check.$b.json" --check --json "$j" "$bank"
    done
done

# The wording that changed on purpose, as the old outputs are rewritten to the new ones.
reword() {
    sed -i -E \
        -e 's/\b([01][0-9]) - ((19|2[0-4])[0-9][0-9])\b/\1\/\2/g' \
        -e 's/Mo - Jahr/Monat/g' \
        -e 's/^Ersparnis durch Sondertilgungen:( *)/Zinsersparnis durch Sondertilgungen:\1/' \
        "$@"
    # The longer label moves the summary's value column.
    python3 - "$@" <<'PY'
import re, sys
for name in sys.argv[1:]:
    text = open(name, encoding="utf-8").read()
    if "Zinsersparnis durch Sondertilgungen:" not in text:
        continue
    lines = text.split("\n")
    aligned = [re.match(r"^([^ :][^:]*):  +(.*)$", l) for l in lines]
    width = max(len(m.group(1)) for m in aligned if m)
    lines = [m.group(1) + ":" + " " * (width - len(m.group(1)) + 2) + m.group(2) if m else l
             for l, m in zip(lines, aligned)]
    open(name, "w", encoding="utf-8").write("\n".join(lines))
PY
}

[ "${KEEP:-}" ] && cp -r "$work" "$KEEP"
cd "$work"
if [ "$mode" = record ]; then
    reword o.*
    sha256sum o.* >"$sums"
    echo "recorded $(wc -l <"$sums") outputs"
    exit 0
fi
if ! sha256sum --quiet -c "$sums"; then
    echo "FAIL: outputs differ from the recorded ones (above)"
    exit 1
fi
[ "$(ls o.* | wc -l)" = "$(wc -l <"$sums")" ] || { echo "FAIL: a different set of outputs"; exit 1; }
echo "all $(wc -l <"$sums") outputs unchanged"
