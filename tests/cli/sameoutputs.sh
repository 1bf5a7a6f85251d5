#!/bin/bash
# sameoutputs.sh OLD NEW EXAMPLES [COUNT]: every output of two valtrin-plan builds on the examples
# and COUNT random plans (default 400, the same ones on every run), compared byte for byte: for a
# change that must not change a result, such as one for speed. Unlike outputs_unchanged.sh it needs
# no recorded sums, and its plans reach the errors too (payments too low, plans too long and the
# payment that would end them in time). KEEP=DIR keeps the plans when outputs differ.
set -u
old=$(realpath "$1") new=$(realpath "$2") examples=$(realpath "$3") count=${4:-400}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" "$count" <<'PY'
import json, random, sys
work, count = sys.argv[1], int(sys.argv[2])
rnd = random.Random(20261225)
for i in range(1, count + 1):
    p = {"format": "valtrin-plan", "version": 1, "name": "Zufall %d" % i}
    p["principal"] = rnd.choice([rnd.randrange(1000, 900000), rnd.randrange(1, 5000) / 100,
                                 rnd.randrange(10**6, 10**9)])
    p["interest"] = rnd.choice([0, rnd.randrange(1, 1200) / 100, rnd.randrange(1, 10**6) / 10**4])
    kind = rnd.random()
    if kind < 0.55:
        p["repayment"] = rnd.choice([rnd.randrange(1, 60) / 10, rnd.randrange(1, 999) / 1000])
    elif kind < 0.8:
        # around the interest of the first month: too low, exactly it, a little more
        p["payment"] = max(0.01, round(p["principal"] * (p["interest"] + rnd.choice([-0.5, 0, 0.01, 0.3, 2, 6])) / 1200, 2))
    else:
        p["term_years"] = rnd.randrange(1, 101)
    if rnd.random() < 0.6:
        p["first_payment"] = "%d-%02d" % (rnd.randrange(1990, 2100), rnd.randrange(1, 13))
    if rnd.random() < 0.5:
        p["fixed_years"] = rnd.randrange(1, 31)
        if rnd.random() < 0.6:
            p["follow_interest"] = rnd.randrange(0, 1000) / 100
        if rnd.random() < 0.4:
            p["follow_repayment"] = rnd.randrange(0, 60) / 10
    if rnd.random() < 0.2:
        p["interest_only_months"] = rnd.randrange(0, 60)
    if rnd.random() < 0.5:
        sps = []
        for _ in range(rnd.randrange(1, 5)):
            sp = {"amount": rnd.randrange(1, 50000)} if rnd.random() < 0.6 else {"percent": rnd.randrange(1, 200) / 10}
            sp["month"] = rnd.randrange(1, 400)
            if rnd.random() < 0.5:
                sp["every"] = rnd.choice([1, 6, 12, 24])
                sp["count"] = rnd.randrange(2, 40)
            sps.append(sp)
        p["special_repayments"] = sps
        if rnd.random() < 0.5:
            p["effect"] = "payment"
    if rnd.random() < 0.3:
        p["fees"] = rnd.randrange(0, max(1, int(p["principal"] / 4)))
    if rnd.random() < 0.2:
        p["disagio_percent"] = rnd.randrange(0, 50) / 10
    with open("%s/r%04d.json" % (work, i), "w") as f:
        json.dump(p, f)
PY
differ=0 n=0
for f in "$examples"/*.json "$work"/r*.json; do
    for args in "" "--json" "--years" "--months" "--months --decimal-point ."; do
        # shellcheck disable=SC2086
        a=$("$old" $args "$f" 2>&1; echo "exit $?")
        # shellcheck disable=SC2086
        b=$("$new" $args "$f" 2>&1; echo "exit $?")
        n=$((n + 1))
        if [ "$a" != "$b" ]; then
            differ=$((differ + 1))
            echo "DIFFERS: $args $(basename "$f")"
            [ $differ -le 3 ] && diff <(echo "$a") <(echo "$b") | head -10
        fi
    done
done
# Several plan files at once.
a=$("$old" "$work"/r00*.json 2>&1; echo "exit $?")
b=$("$new" "$work"/r00*.json 2>&1; echo "exit $?")
[ "$a" = "$b" ] || { differ=$((differ + 1)); echo "DIFFERS: several files"; }
[ "$differ" = 0 ] || { echo "FAIL: $differ of $n outputs differ"; [ "${KEEP:-}" ] && cp -r "$work" "$KEEP"; exit 1; }
echo "all $n outputs the same"
