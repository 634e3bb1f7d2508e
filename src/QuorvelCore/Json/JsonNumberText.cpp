/*
 * Writes a finite double from its shortest scientific digits. The sign and zero are settled first;
 * std::to_chars then supplies digits and exponent, which are taken apart and laid out again. The
 * position of the decimal point relative to the digits picks one of three fixed layouts or the
 * exponent form.
 */
#include "QuorvelCore/Json/JsonNumberText.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace quorvel::Json {
namespace {

// Decimal point positions written in fixed notation: 10^(smallest - 1) <= |value| < 10^largest.
constexpr int smallestFixed = -3;
constexpr int largestFixed = 15;

}  // namespace

std::string numberText(double value) {
  assert(std::isfinite(value));
  std::string text;
  if (std::signbit(value)) {
    text += '-';
    value = -value;
  }
  // The sign is already in `text`, so negative zero comes out as "-0.0".
  if (value == 0) return text + "0.0";

  // The standard's shortest round-trip form, "d.ddde+XX".
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
  const std::size_t mark = scientific.find('e');
  std::string digits;
  for (const char c : scientific.substr(0, mark)) {
    if (c != '.') digits += c;
  }
  // Skips the 'e' and the sign, because from_chars takes no plus sign.
  const std::string_view exponentText = scientific.substr(mark + 2);
  int exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  if (scientific[mark + 1] == '-') exponent = -exponent;

  // The decimal point stands after `point` digits.
  const int count = static_cast<int>(digits.size());
  // For 1500 the form is "1.5e+03": digits "15", exponent 3, point 4.
  const int point = exponent + 1;
  // Whole numbers: "15" with point 4 gains two zeros and becomes "1500.0".
  if (count <= point && point <= largestFixed) {
    return text + digits + std::string(static_cast<std::size_t>(point - count), '0') + ".0";
  }
  // The point falls inside the digits: "125" with point 2 becomes "12.5".
  if (0 < point && point <= largestFixed) {
    const auto split = static_cast<std::size_t>(point);
    return text + digits.substr(0, split) + "." + digits.substr(split);
  }
  // 0.00015 has digits "15" and point -3, so three zeros follow "0.".
  if (smallestFixed <= point && point <= 0) {
    return text + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  }
  text += digits.front();
  if (count > 1) text += "." + digits.substr(1);
  text += exponent < 0 ? "e-" : "e+";
  // At least two exponent digits, as printf's %g writes them.
  if (std::abs(exponent) < 10) text += '0';
  return text + std::to_string(std::abs(exponent));
}

}  // namespace quorvel::Json
