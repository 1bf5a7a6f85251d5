/*
 * Turns the text of the plan window's fields into whole scaled numbers and values back into text,
 * with the program's separators. Numbers are brought to '.' as decimal point, parsed by the core
 * and returned with a status; the value is 0 unless the status is Ok. In the other direction the
 * core formats and the result becomes a QString, with a rate's separator put in last.
 */
#include "plan/planfields.h"

#include "core/plantables.h"

#include <QRegularExpression>

#include <limits>

namespace valtrin::plan {

namespace {

// The core reads one character as the decimal point; a separator of several bytes (outside ASCII)
// is swapped for '.' first.
FieldValue ReadScaled(QString text, const Separators& seps, int decimals, bool thousands) {
    text = text.trimmed();
    if (text.isEmpty())
        return {FieldStatus::Empty, 0};
    const QString point = QString::fromStdString(seps.decimal);
    const QString group = QString::fromStdString(seps.thousands);
    // If both separators were the same, removing one would lose the decimal point. With '.' for
    // thousands and ',' for decimals, "1.234,56" becomes "1234,56", then "1234.56", and is read as
    // 123456 cents.
    if (thousands && !group.isEmpty() && group != point)
        text.remove(group);
    // Has to come after the thousands are gone and before the swap. A '.' still here is not the
    // decimal separator, yet the core would take it for one: the rate "2.75" is refused where a
    // comma is set.
    if (text.contains(QLatin1Char('.')) && point != QLatin1String("."))
        return {FieldStatus::Syntax, 0};
    text.replace(point, QStringLiteral("."));
    const ScaledValue v = ParseScaled(text.toStdString(), decimals, '.');
    switch (v.status) {
    case DecimalStatus::Ok:
        return {FieldStatus::Ok, v.value};
    case DecimalStatus::TooManyDecimals:
        return {FieldStatus::TooManyDecimals, 0};
    case DecimalStatus::TooLarge:
        return {FieldStatus::TooLarge, 0};
    case DecimalStatus::Syntax:
        break;
    }
    return {FieldStatus::Syntax, 0};
}

// Replaces every '.', so the text must come without thousands separators.
QString WithPoint(std::string text, const Separators& seps) {
    QString out = QString::fromStdString(text);
    if (seps.decimal != ".")
        out.replace(QLatin1Char('.'), QString::fromStdString(seps.decimal));
    return out;
}

} // namespace

FieldValue ReadAmountField(const QString& text, const Separators& seps) {
    return ReadScaled(text, seps, 2, true);
}

FieldValue ReadRateField(const QString& text, const Separators& seps) {
    return ReadScaled(text, seps, Rate::kDecimals, false);
}

FieldValue ReadWholeField(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {FieldStatus::Empty, 0};
    // With '\0' as decimal point no typed character can act as one. The result is then held to the
    // range of int, so that callers can narrow it: 3000000000 is TooLarge.
    const ScaledValue v = ParseScaled(t.toStdString(), 0, '\0');
    if (v.status == DecimalStatus::TooLarge ||
        (v.status == DecimalStatus::Ok &&
         (v.value > std::numeric_limits<int>::max() || v.value < std::numeric_limits<int>::min())))
        return {FieldStatus::TooLarge, 0};
    if (v.status != DecimalStatus::Ok)
        return {FieldStatus::Syntax, 0};
    return {FieldStatus::Ok, v.value};
}

std::optional<YearMonth> ReadMonthYear(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})\\s*[/.-]\\s*(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern lets 0 and 13 to 99 pass as months, so the range is checked here.
    const int month = m.captured(1).toInt();
    if (month < 1 || month > 12)
        return std::nullopt;
    return YearMonth{m.captured(2).toInt(), month};
}

QString MonthYearText(YearMonth ym) {
    // The month is padded to two digits, "03/2027", which ReadMonthYear reads back.
    return QStringLiteral("%1/%2").arg(ym.month, 2, 10, QLatin1Char('0')).arg(ym.year);
}

QString AmountField(Cents cents, const Separators& seps) {
    return QString::fromStdString(FormatCell(cents, CellUnit::Amount, seps));
}

// Takes whole euros, where AmountField takes cents.
QString WholeEuroField(std::int64_t euros, const Separators& seps) {
    return QString::fromStdString(FormatCell(euros, CellUnit::Grouped, seps));
}

QString RateField(Rate rate, const Separators& seps) {
    return WithPoint(RateText(rate, '.'), seps);
}

QString EffectiveRateField(const PlanResult& plan, const Separators& seps) {
    return WithPoint(EffectiveRateText(plan, '.'), seps);
}

// With no decimals allowed, "2,5" and "abc" get the same message. An empty result does not mean
// that the field is good.
QString FieldProblem(const QString& label, FieldStatus status, int decimals) {
    switch (status) {
    case FieldStatus::Empty:
        return label + QStringLiteral(" fehlt.");
    case FieldStatus::Syntax:
        return decimals == 0 ? label + QStringLiteral(": keine ganze Zahl.")
                             : label + QStringLiteral(": keine Zahl.");
    case FieldStatus::TooManyDecimals:
        return decimals == 0 ? label + QStringLiteral(": keine ganze Zahl.")
                             : label + QStringLiteral(": höchstens %1 Nachkommastellen.").arg(decimals);
    case FieldStatus::Ok:
    case FieldStatus::TooLarge:
        break;
    }
    return QString();
}

} // namespace valtrin::plan
