/*
 * Converts a settings value to its tagged JSON object and back. toJson lets a visitor pick the
 * member name from the type the variant holds; fromJson reads the single member's name and checks
 * or converts the payload for that kind. Both directions share the kind constants, so changing one
 * makes values already stored under the old name unreadable. Nothing here keeps state.
 */
#include "ProductServices/Settings/StoredSettingsValue.h"

#include <QByteArray>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace quorvel::StoredSettingsValue {
namespace {

constexpr const char* boolKind = "bool";
constexpr const char* integerKind = "integer";
constexpr const char* doubleKind = "double";
constexpr const char* stringKind = "string";
constexpr const char* dataKind = "data";

// The JSON library writes NaN and infinities as null, which would not read back as a double, so
// they become text first.
nlohmann::json doubleJson(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return value;
}

std::optional<double> doubleFrom(const nlohmann::json& json) {
  // Whole numbers are accepted too: {"double": 2} reads as 2.0.
  if (json.is_number()) return json.get<double>();
  if (!json.is_string()) return std::nullopt;
  const auto& text = json.get_ref<const std::string&>();
  if (text == "nan") return std::numeric_limits<double>::quiet_NaN();
  if (text == "inf") return std::numeric_limits<double>::infinity();
  if (text == "-inf") return -std::numeric_limits<double>::infinity();
  return std::nullopt;
}

std::optional<std::int64_t> integerFrom(const nlohmann::json& json) {
  // The parser holds non-negative integers as unsigned, so 3 arrives here. 9223372036854775808,
  // one above the largest int64, would turn negative in the cast and is refused.
  if (json.is_number_unsigned()) {
    const auto value = json.get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(value);
  }
  // Reached by signed integers such as -3; 2.0 is a float to the library and gives nothing.
  if (json.is_number_integer()) return json.get<std::int64_t>();
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> dataFrom(const nlohmann::json& json) {
  if (!json.is_string()) return std::nullopt;
  const auto& text = json.get_ref<const std::string&>();
  // fromRawData borrows the string's bytes without copying, which holds because `json` outlives
  // the decoding.
  const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(text.data(), qsizetype(text.size())),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return std::vector<std::uint8_t>(decoded.decoded.begin(), decoded.decoded.end());
}

}  // namespace

nlohmann::json toJson(const SettingsValue& value) {
  struct Visitor {
    // The doubled braces matter: a list holding one name and value pair becomes an object, while
    // single braces would make the array ["bool", true].
    nlohmann::json operator()(bool payload) const { return {{boolKind, payload}}; }
    nlohmann::json operator()(std::int64_t payload) const { return {{integerKind, payload}}; }
    nlohmann::json operator()(double payload) const { return {{doubleKind, doubleJson(payload)}}; }
    nlohmann::json operator()(const std::string& payload) const { return {{stringKind, payload}}; }
    nlohmann::json operator()(const std::vector<std::uint8_t>& payload) const {
      const QByteArray raw(reinterpret_cast<const char*>(payload.data()), qsizetype(payload.size()));
      return {{dataKind, raw.toBase64().toStdString()}};
    }
  };
  return std::visit(Visitor{}, value);
}

std::optional<SettingsValue> fromJson(const nlohmann::json& json) {
  // Checked before begin() is read, as an empty object has no member there.
  if (!json.is_object() || json.size() != 1) return std::nullopt;
  const auto member = json.begin();
  const std::string& kind = member.key();
  const nlohmann::json& payload = member.value();
  if (kind == boolKind && payload.is_boolean()) return SettingsValue(payload.get<bool>());
  if (kind == integerKind) {
    if (const auto integer = integerFrom(payload)) return SettingsValue(*integer);
  }
  if (kind == doubleKind) {
    if (const auto number = doubleFrom(payload)) return SettingsValue(*number);
  }
  if (kind == stringKind && payload.is_string()) return SettingsValue(payload.get<std::string>());
  if (kind == dataKind) {
    if (auto data = dataFrom(payload)) return SettingsValue(std::move(*data));
  }
  // A known kind with an unfitting payload, such as {"integer": 2.5}, ends here just as an unknown
  // kind does.
  return std::nullopt;
}

}  // namespace quorvel::StoredSettingsValue
