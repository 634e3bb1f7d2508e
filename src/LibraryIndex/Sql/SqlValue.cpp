/*
 * Reads typed values out of a fetched row. The reads by name look up the position with indexOf and
 * hand it to the reads by position. A position past the end throws std::out_of_range, while an
 * unknown name gives nothing.
 */
#include "LibraryIndex/Sql/SqlValue.h"

namespace quorvel {

std::optional<std::int64_t> SqlRow::integer(std::size_t column) const {
  if (const auto* value = std::get_if<std::int64_t>(&values_.at(column))) return *value;
  return std::nullopt;
}

std::optional<double> SqlRow::real(std::size_t column) const {
  if (const auto* value = std::get_if<double>(&values_.at(column))) return *value;
  // An INTEGER 2 reads as 2.0. Beyond 2^53 a double cannot hold every integer, so 9007199254740993
  // reads as 9007199254740992.
  if (const auto* value = std::get_if<std::int64_t>(&values_.at(column))) return static_cast<double>(*value);
  return std::nullopt;
}

std::optional<std::string> SqlRow::text(std::size_t column) const {
  if (const auto* value = std::get_if<std::string>(&values_.at(column))) return *value;
  return std::nullopt;
}

std::optional<std::string> SqlRow::blob(std::size_t column) const {
  if (const auto* value = std::get_if<SqlBlob>(&values_.at(column))) return value->bytes;
  return std::nullopt;
}

std::optional<std::size_t> SqlRow::indexOf(std::string_view name) const {
  if (!names_) return std::nullopt;
  // Stops at the shorter of the two lists, so an index given here is valid for values_. Names must
  // match exactly, case included, and the first of two equal names wins.
  for (std::size_t i = 0; i < names_->size() && i < values_.size(); ++i) {
    if ((*names_)[i] == name) return i;
  }
  return std::nullopt;
}

std::optional<std::int64_t> SqlRow::integer(std::string_view column) const {
  const auto index = indexOf(column);
  return index ? integer(*index) : std::nullopt;
}

std::optional<double> SqlRow::real(std::string_view column) const {
  const auto index = indexOf(column);
  return index ? real(*index) : std::nullopt;
}

std::optional<std::string> SqlRow::text(std::string_view column) const {
  const auto index = indexOf(column);
  return index ? text(*index) : std::nullopt;
}

std::optional<std::string> SqlRow::blob(std::string_view column) const {
  const auto index = indexOf(column);
  return index ? blob(*index) : std::nullopt;
}

}  // namespace quorvel
