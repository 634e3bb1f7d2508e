// The library grid's accessibility labels of 10,000 items against formatting their dates alone with one
// reused ICU DateFormat: the label's date is its costly part, so the rest (table look-ups, plural
// rules, joining) must stay small beside it.
#include <benchmark/benchmark.h>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "LibraryIndex/Items/LibraryItem.h"
#include "ProductUI/Models/Library/LibraryWindowTexts.h"

namespace quorvel {
namespace {

constexpr std::size_t itemCount = 10'000;
const Calendar zone{"Europe/Berlin"};
constexpr const char* locale = "en_US";

// Screenshots a minute apart, every tenth with an application name, as a grid shows them.
const std::vector<LibraryItem>& items() {
  static const std::vector<LibraryItem> made = [] {
    std::vector<LibraryItem> list(itemCount);
    const auto start = std::chrono::sys_days(std::chrono::year(2026) / 1 / 1);
    for (std::size_t index = 0; index < list.size(); ++index) {
      list[index].fileURL = "/home/person/Pictures/Screenshot " + std::to_string(index) + ".png";
      list[index].createdAt = start + std::chrono::minutes(index);
      if (index % 10 == 0) list[index].appName = "Text Editor";
    }
    return list;
  }();
  return made;
}

void itemLabels(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& item : items()) benchmark::DoNotOptimize(L10n::Library::itemLabel(item, zone, locale));
  }
}
BENCHMARK(itemLabels)->Name("item labels")->Unit(benchmark::kMillisecond);

void reusedDateFormat(benchmark::State& state) {
  const std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createDateTimeInstance(icu::DateFormat::kLong, icu::DateFormat::kShort, icu::Locale(locale)));
  format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.timeZone)));
  for (auto _ : state) {
    for (const auto& item : items()) {
      icu::UnicodeString text;
      format->format(std::chrono::duration<double, std::milli>(item.createdAt.time_since_epoch()).count(), text);
      std::string utf8;
      benchmark::DoNotOptimize(text.toUTF8String(utf8));
    }
  }
}
BENCHMARK(reusedDateFormat)->Name("item labels/reference")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
