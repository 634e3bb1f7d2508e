#pragma once
// The values that go into and come out of index statements, and one fetched row.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvel {

struct SqlNull {
  bool operator==(const SqlNull&) const = default;
};

struct SqlBlob {
  std::string bytes;
  bool operator==(const SqlBlob&) const = default;
};

// NULL, INTEGER, REAL, TEXT or BLOB.
using SqlValue = std::variant<SqlNull, std::int64_t, double, std::string, SqlBlob>;

// An absent value binds as NULL.
template <class T>
SqlValue sqlValue(const std::optional<T>& value) {
  if (!value) return SqlNull{};
  return SqlValue(*value);
}

// One row as fetched. Each typed read gives nothing for NULL and for a value stored with another type,
// except that a REAL read also takes an INTEGER.
class SqlRow {
 public:
  SqlRow(std::shared_ptr<const std::vector<std::string>> names, std::vector<SqlValue> values)
      : names_(std::move(names)), values_(std::move(values)) {}

  std::optional<std::int64_t> integer(std::size_t column) const;
  std::optional<double> real(std::size_t column) const;
  std::optional<std::string> text(std::size_t column) const;
  std::optional<std::string> blob(std::size_t column) const;

  // The names of the row's columns, shared by every row of one statement.
  const std::shared_ptr<const std::vector<std::string>>& names() const { return names_; }
  // Where the column of that name stands; nothing when the row has no such column.
  std::optional<std::size_t> indexOf(std::string_view name) const;

  // The same by column name; nothing when the row has no such column.
  std::optional<std::int64_t> integer(std::string_view column) const;
  std::optional<double> real(std::string_view column) const;
  std::optional<std::string> text(std::string_view column) const;
  std::optional<std::string> blob(std::string_view column) const;

 private:
  std::shared_ptr<const std::vector<std::string>> names_;
  std::vector<SqlValue> values_;
};

}  // namespace quorvel
