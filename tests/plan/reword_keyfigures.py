# The key figures of an older build's window cells in today's words: the term as "431 Raten
# (35 Jahre, 11 Monate), bis …", and the payment of the interest-only months (the first month
# row's payment) after the monthly payment.
import re
import sys

def months(duration):
    total = 0
    for n, unit in re.findall(r"(\d+) (Jahre?|Monate?)", duration):
        total += int(n) * (12 if unit.startswith("Jahr") else 1)
    return total

for name in sys.argv[1:]:
    lines = open(name, encoding="utf-8").read().split("\n")
    out = []
    heads = [i for i, l in enumerate(lines) if l.startswith("Monat\t")]
    first_month = lines[heads[0] + 1].split("\t") if heads and heads[0] + 1 < len(lines) else None
    for line in lines:
        label, _, value = line.partition("\t")
        if label == "Laufzeit":
            m = re.match(r"^(.*) \((\d+) Raten?\)(, bis (.*))?$", value)
            n = int(m.group(2))
            end = m.group(4) or "Monat %d" % n
            value = "%d %s (%s), bis %s" % (n, "Rate" if n == 1 else "Raten", m.group(1), end)
        out.append(label + "\t" + value if _ else line)
        if label == "Monatliche Rate" and _ and first_month and first_month[4] == "0,00":
            out.append("Rate in der tilgungsfreien Zeit\t" + first_month[2] + " €")
    open(name, "w", encoding="utf-8").write("\n".join(out))
