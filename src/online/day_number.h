// Whole days for "how many days ago": the search cache, the download tasks and the version check.
#pragma once
#include <cstdint>

namespace cz {

// True calendar days since 31 December 1999 (1 January 2000 is day 1), for a date of the Gregorian
// calendar; 0 for a month outside 1 to 12. Only differences of day numbers mean anything.
int32_t DayNumber(int year, int month, int day);
// Today's day number, from the system clock's date in UTC.
int32_t TodayDayNumber();

}  // namespace cz
