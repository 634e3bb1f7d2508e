/*
 * Words durations and file sizes with ICU formatters that are cached in function-local maps, each
 * behind its own mutex. A duration is split into hours, minutes and seconds and formatted as a
 * list of measures. A byte count is scaled to a decimal unit and rounded before it is formatted,
 * while zero takes a separate path that spells the number out.
 */
#include "ProductUI/Models/Texts/QuantityTexts.h"

#include <unicode/locid.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/numberformatter.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace quorvel::QuantityTexts {

namespace {

std::string utf8(const icu::UnicodeString& text) {
  std::string result;
  text.toUTF8String(result);
  return result;
}

// MeasureFormat keeps no state while it formats, but ICU does not promise that; one lock per cache.
template <class Made>
icu::MeasureFormat* cachedMeasureFormat(std::map<std::string, std::unique_ptr<icu::MeasureFormat>>& cache,
                                        const std::string& locale, Made make) {
  // The caller must hold the cache's mutex, and keep it while using the pointer. A null from make
  // is stored as well, so a failed locale is not retried.
  auto found = cache.find(locale);
  if (found == cache.end()) found = cache.emplace(locale, make()).first;
  return found->second.get();
}

std::string formatMeasures(icu::MeasureFormat* format, const std::vector<icu::Measure>& measures) {
  // A missing formatter, an empty list or an ICU failure all give an empty string.
  if (format == nullptr || measures.empty()) return {};
  icu::UnicodeString out;
  icu::FieldPosition position;
  UErrorCode status = U_ZERO_ERROR;
  format->formatMeasures(measures.data(), static_cast<int32_t>(measures.size()), out, position, status);
  return U_SUCCESS(status) ? utf8(out) : std::string();
}

// The unit is a function pointer, so ICU's unit object is built only when a formatter needs it.
struct ByteUnit {
  double size;
  icu::MeasureUnit (*unit)();
  int fractionDigits;
};

// Sizes must stay in ascending order: byteCount searches from the end for the largest fit and
// steps forward when rounding overflows a unit.
const std::array<ByteUnit, 6> byteUnits{{
    {1.0, &icu::MeasureUnit::getByte, 0},
    {1e3, &icu::MeasureUnit::getKilobyte, 0},
    {1e6, &icu::MeasureUnit::getMegabyte, 1},
    {1e9, &icu::MeasureUnit::getGigabyte, 2},
    {1e12, &icu::MeasureUnit::getTerabyte, 2},
    {1e15, &icu::MeasureUnit::getPetabyte, 2},
}};

}  // namespace

std::string duration(std::int64_t seconds, const std::string& locale) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<icu::MeasureFormat>> formats;
  const std::int64_t total = seconds < 0 ? 0 : seconds;
  // 3605 seconds split into 1, 0 and 5; the zero minutes are dropped below, which leaves "1 hour,
  // 5 seconds".
  const std::array<std::pair<std::int64_t, icu::MeasureUnit (*)()>, 3> parts{{
      {total / 3600, &icu::MeasureUnit::getHour},
      {total % 3600 / 60, &icu::MeasureUnit::getMinute},
      {total % 60, &icu::MeasureUnit::getSecond},
  }};
  std::vector<icu::Measure> measures;
  UErrorCode status = U_ZERO_ERROR;
  for (const auto& [value, unit] : parts) {
    if (value == 0) continue;
    // The measure takes ownership of the unit allocated here.
    measures.emplace_back(icu::Formattable(static_cast<int64_t>(value)), new icu::MeasureUnit(unit()), status);
  }
  // With every part zero the list would be empty and so would the text; one measure of zero
  // seconds prevents that.
  if (measures.empty()) {
    measures.emplace_back(icu::Formattable(static_cast<int64_t>(0)),
                          new icu::MeasureUnit(icu::MeasureUnit::getSecond()), status);
  }
  // Held until the text is formatted, not just for the cache lookup.
  std::lock_guard lock(mutex);
  auto* format = cachedMeasureFormat(formats, locale, [&locale] {
    UErrorCode made = U_ZERO_ERROR;
    auto format = std::make_unique<icu::MeasureFormat>(icu::Locale(locale.c_str()), UMEASFMT_WIDTH_WIDE, made);
    return U_SUCCESS(made) ? std::move(format) : nullptr;
  });
  return formatMeasures(format, measures);
}

std::string byteCount(std::int64_t bytes, const std::string& locale) {
  const icu::Locale icuLocale(locale.c_str());
  if (bytes <= 0) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<icu::MeasureFormat>> spelled;
    UErrorCode status = U_ZERO_ERROR;
    std::vector<icu::Measure> zero;
    zero.emplace_back(icu::Formattable(static_cast<int64_t>(0)), new icu::MeasureUnit(icu::MeasureUnit::getByte()),
                      status);
    std::lock_guard lock(mutex);
    auto* format = cachedMeasureFormat(spelled, locale, [&icuLocale] {
      UErrorCode made = U_ZERO_ERROR;
      auto* words = new icu::RuleBasedNumberFormat(icu::URBNF_SPELLOUT, icuLocale, made);
      // The measure format adopts the spell-out number format, so it is not deleted here.
      auto format = std::make_unique<icu::MeasureFormat>(icuLocale, UMEASFMT_WIDTH_WIDE, words, made);
      return U_SUCCESS(made) ? std::move(format) : nullptr;
    });
    return formatMeasures(format, zero);
  }
  std::size_t index = 0;
  double value = static_cast<double>(bytes);
  // Runs from petabytes down and stops at the first unit that fits; any positive count fits bytes
  // at the latest.
  for (std::size_t candidate = byteUnits.size(); candidate-- > 0;) {
    if (static_cast<double>(bytes) >= byteUnits[candidate].size) {
      index = candidate;
      break;
    }
  }
  // 999,999 bytes round to 1000 kB, which reads better as 1 MB.
  for (;; ++index) {
    // Rounds to the unit's decimals: 1,234,567 bytes are 1.234567 MB, times 10 and rounded 12, so
    // 1.2 MB.
    const double scale = std::pow(10.0, byteUnits[index].fractionDigits);
    value = std::round(static_cast<double>(bytes) / byteUnits[index].size * scale) / scale;
    // The last unit has no successor, so values of 1000 PB and more stay in petabytes.
    if (value < 1000.0 || index + 1 == byteUnits.size()) break;
  }
  static std::mutex mutex;
  // Unit, width and precision all depend on the index, so locale alone would not identify a
  // formatter.
  static std::map<std::pair<std::string, std::size_t>, icu::number::LocalizedNumberFormatter> formatters;
  std::lock_guard lock(mutex);
  auto found = formatters.find(std::pair(locale, index));
  if (found == formatters.end()) {
    auto made = icu::number::NumberFormatter::withLocale(icuLocale)
                    .unit(byteUnits[index].unit())
                    .unitWidth(index == 0 ? UNUM_UNIT_WIDTH_FULL_NAME : UNUM_UNIT_WIDTH_SHORT)
                    .precision(icu::number::Precision::maxFraction(byteUnits[index].fractionDigits));
    found = formatters.emplace(std::pair(locale, index), std::move(made)).first;
  }
  UErrorCode status = U_ZERO_ERROR;
  const auto formatted = found->second.formatDouble(value, status);
  // If ICU fails, the bare number of bytes is shown without a unit.
  return U_SUCCESS(status) ? utf8(formatted.toString(status)) : std::to_string(bytes);
}

}  // namespace quorvel::QuantityTexts
