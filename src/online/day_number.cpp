/*
 * Counts whole days from a fixed epoch with the standard chrono calendar, so leap years come in
 * without any table.
 */
#include "online/day_number.h"

#include <chrono>

namespace cz {

int32_t DayNumber(int year, int month, int day) {
  using namespace std::chrono;
  if (month < 1 || month > 12) return 0;
  const sys_days date = year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                       std::chrono::day{static_cast<unsigned>(day)}};
  // With the epoch at 31 December 1999, 1 January 2000 gives 1 and 1 January 2001 gives 367.
  const sys_days start = year_month_day{std::chrono::year{1999}, December, std::chrono::day{31}};
  return static_cast<int32_t>((date - start).count());
}

int32_t TodayDayNumber() {
  using namespace std::chrono;
  // The date is taken from system_clock with floor to days, so it is the UTC date.
  const year_month_day today{floor<days>(system_clock::now())};
  return DayNumber(static_cast<int>(today.year()), static_cast<int>(static_cast<unsigned>(today.month())),
                   static_cast<int>(static_cast<unsigned>(today.day())));
}

}  // namespace cz
