#pragma once
// The raw values of an enumeration's cases (the texts or numbers that files, settings and the index
// store) in one table, read both ways. Tables are built while compiling, and a table that lists a case
// twice, or gives two cases the same raw value, does not compile: a raw value must name one case.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvel {

template <class Enumeration, class Raw = std::string_view>
struct RawValueCase {
  Enumeration value;
  Raw raw;
};

template <class Enumeration, std::size_t count, class Raw = std::string_view>
class RawValueTable {
 public:
  static_assert(count > 0, "an enumeration has at least one case");

  consteval explicit RawValueTable(const RawValueCase<Enumeration, Raw> (&cases)[count]) {
    for (std::size_t index = 0; index < count; ++index) {
      for (std::size_t earlier = 0; earlier < index; ++earlier) {
        if (cases[earlier].value == cases[index].value) throw "a case is listed twice";
        if (cases[earlier].raw == cases[index].raw) throw "two cases share a raw value";
      }
      cases_[index] = cases[index];
    }
  }

  // A value no case has (only a cast makes one) reads as the first case's raw value.
  constexpr Raw raw(Enumeration value) const {
    for (const auto& entry : cases_) {
      if (entry.value == value) return entry.raw;
    }
    return cases_.front().raw;
  }

  // Exact match, letter case and all; any other raw value names no case.
  constexpr std::optional<Enumeration> value(const Raw& raw) const {
    for (const auto& entry : cases_) {
      if (entry.raw == raw) return entry.value;
    }
    return std::nullopt;
  }

  // The cases in the table's order.
  constexpr std::array<Enumeration, count> values() const {
    std::array<Enumeration, count> values{};
    for (std::size_t index = 0; index < count; ++index) values[index] = cases_[index].value;
    return values;
  }

 private:
  std::array<RawValueCase<Enumeration, Raw>, count> cases_{};
};

// Spells a table without counting its cases: rawValueTable<Kind>({{Kind::a, "a"}, {Kind::b, "b"}}).
template <class Enumeration, class Raw = std::string_view, std::size_t count>
consteval RawValueTable<Enumeration, count, Raw> rawValueTable(const RawValueCase<Enumeration, Raw> (&cases)[count]) {
  return RawValueTable<Enumeration, count, Raw>(cases);
}

}  // namespace quorvel
