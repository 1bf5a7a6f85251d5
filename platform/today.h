// Today's month and year, from a source tests can replace.
#pragma once

#include <functional>

namespace valtrin {

struct MonthYear {
    int month = 1;
    int year = 2000;
};

MonthYear Today();
// Empty = the local clock.
void SetTodaySource(std::function<MonthYear()> source);

} // namespace valtrin
