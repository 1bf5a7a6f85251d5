/*
 * Keeps one process-wide pair of separators, filled from the system locale on the first request
 * and then handed out unchanged until a refresh or a fixed pair replaces it.
 */
#include "platform/separators.h"

#include <QLocale>

namespace valtrin {

namespace {
Separators gSeps;
bool gRead = false;

std::string FirstChar(const QString& text, const char* fallback) {
    if (text.isEmpty())
        return fallback;
    // One character, also when it lies outside the basic plane.
    const int len = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(len).toStdString();
}
} // namespace

const Separators& CurrentSeparators() {
    if (!gRead)
        RefreshSeparators();
    return gSeps;
}

void RefreshSeparators() {
    const QLocale locale = QLocale::system();
    gSeps.decimal = FirstChar(locale.decimalPoint(), ".");
    gSeps.thousands = FirstChar(locale.groupSeparator(), ",");
    gRead = true;
}

void SetSeparators(const Separators& seps) {
    gSeps = seps;
    // Without this the first CurrentSeparators() would read the locale over the pair just set.
    gRead = true;
}

} // namespace valtrin
