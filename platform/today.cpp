/*
 * Answers with the month and year of the replaceable source when one is set, and with the local
 * clock's otherwise.
 */
#include "platform/today.h"

#include <QDate>

namespace valtrin {

namespace {
// Built on first use, so a source can be set at any point of the program's start.
std::function<MonthYear()>& Source() {
    static std::function<MonthYear()> source;
    return source;
}
} // namespace

MonthYear Today() {
    if (Source())
        return Source()();
    const QDate d = QDate::currentDate();
    return {d.month(), d.year()};
}

void SetTodaySource(std::function<MonthYear()> source) {
    Source() = std::move(source);
}

} // namespace valtrin
