#!/bin/bash
# Every output of valtrin-plan on the examples and 200 random plans, as checksums: a change to how
# the tables are rendered must leave every byte where it was.
#   outputs_unchanged.sh record PROG EXAMPLES BANKPLANS SUMS   writes SUMS from PROG's outputs,
#                                                             with the wording changes below applied
#   outputs_unchanged.sh check  PROG EXAMPLES BANKPLANS SUMS   fails on the first output that differs
set -u
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
mode=$1 prog=$(realpath "$2") examples=$(realpath "$3") bankplans=$(realpath "$4") sums=$(realpath -m "$5")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$(dirname "${BASH_SOURCE[0]}")/randomplans.sh" "$work"
cd "$work"
# Relative names: a message that names a file must not depend on where the checkout is.
cp -r "$examples" examples
plans=(examples/*.json p*.json)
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
# Financings beside the example: no loans, a gap with quoted names and no first payment, an
# overdraft without a purchase, households that cannot carry their loans.
for f in "$here"/fixtures/financings/*.json; do
    b=fin-$(basename "$f" .json)
    cp "$f" "$b.json"
    out "$b.txt" "$b.json"
    out "$b.json" --json "$b.json"
    out "$b.years" --years "$b.json"
    out "$b.months" --months "$b.json"
    out "$b.months-point" --months --decimal-point . "$b.json"
done
for j in "$bankplans"/*.json; do
    for bank in "$bankplans"/*; do
        case $bank in *.json) continue ;; esac
        b=$(basename "$j" .json).$(basename "$bank")
        out "check.$b" --check "$j" "$bank"
        out "check.$b.json" --check --json "$j" "$bank"
    done
done

# The wording that changed on purpose (the month), as the old outputs are rewritten to the new ones.
# One sum was taken from the new output after reading its difference: examples/finanzierung.json,
# whose payment-phase lines are aligned anew by the shorter month labels. The financing summaries
# (o.finanzierung.txt, o.fin-*.txt) were taken anew once the window, the PDF and the summary shared
# one wording of the financing; their tables (--years, --months) and JSON stayed byte for byte.
# The summaries and JSON of financings with a household were taken anew once more when the largest
# price came to be found from the whole loan mix (the largest loan beside it) and a gap came to
# make a financing not affordable; their tables stayed byte for byte.
reword() {
    sed -i -E \
        -e 's/\b([01][0-9]) - ((19|2[0-4])[0-9][0-9])\b/\1\/\2/g' \
        -e 's/Mo - Jahr/Monat/g' \
        "$@"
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
