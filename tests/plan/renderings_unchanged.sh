#!/bin/bash
# What the plan window renders (its table cells and heads, key figures, the PDF's text, a
# comparison's PDF text) for the examples and 200 random plans, as checksums against the ones
# recorded before the tables moved into one place.
#   renderings_unchanged.sh record DUMP EXAMPLES SUMS   from an older build, the wording changes applied
#   renderings_unchanged.sh check  DUMP EXAMPLES SUMS
# DUMP is the renderdump program. Exit 77 when pdftotext is missing.
set -u
here=$(dirname "$(realpath "$0")")
mode=$1 dump=$(realpath "$2") examples=$(realpath "$3") sums=$(realpath -m "$4")
command -v pdftotext >/dev/null || { echo "pdftotext not found (Debian: poppler-utils)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$(dirname "${BASH_SOURCE[0]}")/../cli/randomplans.sh" "$work"
cp "$examples"/*.json "$here"/../cli/fixtures/financings/*.json "$work"/
cd "$work"
mkdir out
QT_QPA_PLATFORM=offscreen "$dump" out ./*.json || { echo "FAIL: renderdump exit $?"; exit 1; }
# The plan PDFs' tables, row by row, without their pagination (page breaks moved on purpose); the
# comparison's whole text. The PDFs' key figures are reworded and laid out anew: the window's
# cells below hold the same texts. The financing PDFs' texts (*.fin.pdf.txt) were taken anew once
# the window, the PDF and valtrin-plan shared one wording of the financing; their tables
# (*.fin.cells) stayed byte for byte. They were taken anew again when printed table rows were kept
# on one page and lines broke between words only. Those with a follow-up risk were taken anew
# once the section titles came from one place: the PDF's "Anschlussrisiko" reads "Anschlussrisiko
# (Rate nach der Zinsbindung)" as valtrin-plan's summary does; nothing else in them changed.
# gap's was taken anew once a heading was kept on the page of what follows it: that title moved
# from the foot of page 1 to page 2, above its table.
for pdf in out/*.pdf; do
    pdftotext -layout "$pdf" - | tr '\f' '\n' | sed -E 's/\s+/ /g; s/^ //; s/ $//' >"$pdf.all"
    case $pdf in
    */compare.pdf | *.fin.pdf) grep -v -E '^$' "$pdf.all" >"$pdf.txt" ;;
    *) grep -E '^([0-9]{2} - [0-9]{4}|\S+)( -?[0-9.]+,[0-9]{2}){4,6}$' "$pdf.all" >"$pdf.txt" ;;
    esac
    rm "$pdf" "$pdf.all"
done
[ "${KEEP:-}" ] && cp -r out "$KEEP"

reword() {
    sed -i -E \
        -e 's/\b([01][0-9]) - ((19|2[0-4])[0-9][0-9])\b/\1\/\2/g' \
        -e 's/Mo - Jahr/Monat/g' \
        "$@"
}

if [ "$mode" = record ]; then
    reword out/*
    python3 "$here/reword_keyfigures.py" out/*.cells
    (cd out && sha256sum ./*) >"$sums"
    echo "recorded $(wc -l <"$sums") renderings"
    exit 0
fi
cd out
if ! sha256sum --quiet -c "$sums"; then
    echo "FAIL: renderings differ from the recorded ones (above)"
    exit 1
fi
echo "all $(wc -l <"$sums") renderings unchanged"
