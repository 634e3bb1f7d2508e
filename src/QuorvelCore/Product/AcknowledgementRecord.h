#pragma once
// One item the product credits in its acknowledgements: a software library or a model, with its
// version, its licence and the licence text. Lists identify a record by `id`.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

struct Acknowledgement {
  enum class Kind { library, model };

  static constexpr auto kindRawValues = rawValueTable<Kind>({{Kind::library, "library"}, {Kind::model, "model"}});
  static constexpr auto allKinds = kindRawValues.values();
  static constexpr std::string_view rawValue(Kind kind) { return kindRawValues.raw(kind); }
  // Raw values are lower case and compared exactly; any other text names no kind.
  static constexpr std::optional<Kind> kindFromRawValue(std::string_view rawValue) {
    return kindRawValues.value(rawValue);
  }

  std::string id;
  std::string name;
  Kind kind = Kind::library;
  std::optional<std::string> version = std::nullopt;
  std::string licence;
  std::string source;
  std::vector<std::string> appliesTo;
  std::string text;

  bool operator==(const Acknowledgement&) const = default;
};

}  // namespace quorvel

template <>
struct std::hash<quorvel::Acknowledgement> {
  std::size_t operator()(const quorvel::Acknowledgement& acknowledgement) const noexcept;
};
