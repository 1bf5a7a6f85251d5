#!/bin/bash
# check_financing.sh VALTRIN_PLAN EXAMPLES
# valtrin-plan on a financing file: the summary, --json with its keys, the combined tables, and
# bad financings with exit status 2 and the key their message names.
set -u
prog=$1 examples=$2
. "$(dirname "${BASH_SOURCE[0]}")/common.sh" || exit 1

example=$examples/finanzierung.json

# holds ARGS... -- TEXT...: exit 0 and every text somewhere in stdout.
holds() {
    local args=()
    while [ "$1" != -- ]; do args+=("$1"); shift; done
    shift
    "$prog" "${args[@]}" >"$work/out" 2>"$work/err" || problem "valtrin-plan ${args[*]}: exit $? ($(cat "$work/err"))"
    for text in "$@"; do
        grep -qF -- "$text" "$work/out" || problem "valtrin-plan ${args[*]}: no '$text'"
    done
}

holds "$example" -- "Kaufnebenkosten:" "48.280,00 €" "Finanzierungsbedarf:" "368.280,00 €" "0,00 € (gedeckt)" \
    "Beleihungsauslauf:" "92,07 %" "Darlehen 2 „KfW 124“:" "241,67 € (nur Zinsen) bis Monat 36, dann 445,44 €" \
    "1.697,41 €" "3,49 %" "tragbar, 122,59 € unter der Grenze" "423.732,00 €" \
    "                 7,6 %         1.588,67        2.034,11  über der Grenze um 214,11 €"

"$prog" --json "$example" >"$work/out.json" || problem "--json: exit $?"
keys=$(grep -E '^  "[a-z_]+":' "$work/out.json" | sed -E 's/^  "([a-z_]+)".*/\1/' | tr '\n' ' ')
want="costs need parts_total gap ltv parts months interest_total repayment_total special_total paid_total \
first_payment_total max_payment burden effective_rate years rows budget max_loan max_price stress "
[ "$keys" = "$want" ] || problem "--json keys: '$keys'"
holds --json "$example" -- '"ltv": "92.07"' '"max_loan": "394877.00"' '"max_price": "423732.00"' '"affordable": true' \
    '"interest": "7.6"' '"total_payment": "2034.11"' '"paid_total": "583353.22"'

holds --years "$example" -- $'Jahr;Zinsen;Tilgung;Sondertilgung;Raten;Restschuld\r' $'2027;10404,25;4532,15;0,00;14936,40;363747,85\r'
[ "$(wc -l <"$work/out")" = 32 ] || problem "--years: $(wc -l <"$work/out") lines, want a header and 31 years"
holds --months --decimal-point . "$example" -- \
    $'Monat;Restschuld vorher;Rate;Zinsen;Tilgung;Sondertilgung;Restschuld;Rate Hausbank;Rate KfW 124\r' \
    $'03/2027;368280.00;1493.64;1046.51;447.13;0.00;367832.87;1251.97;241.67\r' \
    $'02/2057;444.12;445.19;1.07;444.12;0.00;0.00;0.00;445.19\r'
[ "$(wc -l <"$work/out")" = 361 ] || problem "--months: $(wc -l <"$work/out") lines"

# Read once: a plan or a financing through a pipe.
holds <(cat "$examples/rate-senken.json") -- "Monatliche Rate:"
holds --years <(cat "$example") -- $'2027;10404,25;4532,15;0,00;14936,40;363747,85\r'

# A plan and a financing in one call: each under its name.
holds "$examples/rate-senken.json" "$example" -- "== $example ==" "Finanzierungsbedarf:" "Monatliche Rate:"

# Only a purchase, no loans yet: the gap is the whole need, no rate.
printf '{"format": "valtrin-financing", "version": 1, "price": 300000, "state": "BY", "equity": 50000}' >"$work/bare.json"
holds "$work/bare.json" -- "Kaufnebenkosten:" "16.500,00 €" "266.500,00 € Finanzierungslücke" \
    "Effektivzins gesamt:    –"

# Bad financings: status 2, the key named, nothing written.
fin() { printf '{"format": "valtrin-financing", "version": 1, %s}' "$1" >"$work/$2.json"; }
part='{"kind": "bank", "principal": 1000, "interest": 1, "payment": 100}'
fin '"price": 1000, "state": "NRW"' state
fin '"price": 1000, "transfer_tax_percent": 25' tax
fin "\"parts\": [$part, $part, $part, $part, $part, $part, $part]" seven
fin "\"parts\": [$part, {\"kind\": \"kfw\", \"name\": \"KfW\", \"principal\": 1000, \"interest\": 101, \"payment\": 100}]" part
fin "\"parts\": [$part], \"budget\": {\"adults\": 2}" no-income
fin "\"parts\": [$part], \"budget\": {\"net_income\": 3000, \"adults\": 0}" adults
fin '"equity": -5' negative
expect 2 "state.json: \"state\": Unbekanntes Bundesland" "$work/state.json"
expect 2 "\"transfer_tax_percent\": Die Grunderwerbsteuer muss zwischen 0 und 20 % liegen." --json "$work/tax.json"
expect 2 "\"parts\": Höchstens 6 Darlehen." "$work/seven.json"
expect 2 "\"parts[2].interest\" (Darlehen 2 „KfW“): Der Sollzins muss zwischen 0 und 100 liegen." "$work/part.json"
expect 2 "Schlüssel \"budget.net_income\" fehlt." --years "$work/no-income.json"
expect 2 "\"budget.adults\": Die Zahl der Erwachsenen" --months "$work/adults.json"
expect 2 "\"equity\": Das Eigenkapital muss zwischen 0 und" -o "$work/not-written.json" --json "$work/negative.json"
[ ! -e "$work/not-written.json" ] || problem "a refused financing created the -o file"
# The notary's fees by the table: the items under their total, the detail in --json; a grant in
# a loan's line, its column in the tables.
sed -e 's/"notary_percent": 2,/"notary_fees": {},/' -e 's/"interest_only_months": 36/"interest_only_months": 36, "grant_percent": 20/' \
    "$example" >"$work/fees.json"
holds "$work/fees.json" -- "Notar und Grundbuch (nach GNotKG):" "  Beurkundung Kaufvertrag (KV 21100, 2,0 aus 400.000,00 €):" \
    "  Umsatzsteuer (19 % auf 3.375,50 €):" "641,35 €" "  Grundbuch zusammen:" "1.937,50 €" "2.045,65 € Überdeckung" \
    "Tilgungszuschuss 20.000,00 € im Monat 37" "Tilgungszuschüsse:" "425.676,00 €"
holds --json "$work/fees.json" -- '"notary_detail": {' '"charge_deed": "735.00"' '"notary_gross": "4016.85"' \
    '"grant_total": "20000.00"' '"effective_rate_after_grant":'
holds --years "$work/fees.json" -- $'Jahr;Zinsen;Tilgung;Sondertilgung;Tilgungszuschuss;Raten;Restschuld\r'
sed 's/"notary_percent": 2,/"notary_percent": 2, "notary_fees": {"omit": ["contract"]},/' "$example" >"$work/both.json"
expect 2 "Nur einen der Schlüssel \"notary_percent\" und \"notary_fees\" angeben." "$work/both.json"

# --compare takes plans only.
expect 2 "\"format\": \"valtrin-plan\" erwartet" --compare "$example" "$examples/rate-senken.json"

exit $fail
