#pragma once
// Dates and times worded in a locale, in a calendar's time zone, by ICU's date styles. Formatters are
// made once per style, locale and zone on each thread and kept.
#include <chrono>
#include <string>

#include "ProductUI/Models/Texts/Calendar.h"

namespace quorvel::DateTexts {

enum class DateStyle {
  none,
  longDate,  // "December 14, 2026"
  complete,  // with the weekday: "Monday, December 14, 2026"
};

enum class TimeStyle {
  none,
  shortened,  // "3:07 PM"
  standard,   // with the seconds: "3:07:42 PM"
};

std::string text(std::chrono::system_clock::time_point time, DateStyle date, TimeStyle clock, const Calendar& calendar,
                 const std::string& locale);

}  // namespace quorvel::DateTexts
