#!/bin/bash
# randomplans.sh DIR: writes p001.json to p200.json, the same 200 plans on every run.
set -u
dir=$1
# 200 plans from a fixed seed: every input kind, dated and undated, both effects.
awk -v dir="$dir" 'BEGIN {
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
for f in "$dir"/p*.json; do
    grep -q '"payment": 0,' "$f" || continue
    p=$(grep -o '"principal": [0-9]*' "$f" | grep -o '[0-9]*$')
    r=$(grep -o '"interest": [0-9.]*' "$f" | grep -o '[0-9.]*$')
    pay=$(awk -v p="$p" -v r="$r" 'BEGIN { printf "%.2f", p * (r + 2.5) / 1200 }')
    sed -i "s/\"payment\": 0,/\"payment\": $pay,/" "$f"
done
