#pragma once
// One piece of a template component: literal text, or a placeholder with its padding and fallback.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Library/TemplateField.h"

namespace quorvel {

struct TemplateNode {
  struct Literal {
    std::string text;
    bool operator==(const Literal&) const = default;
  };

  struct Field {
    TemplateField field;
    // 1 to 9, on numeric fields only.
    std::optional<int> padWidth;
    // Absent without a "|"; present and possibly empty with one. Fallbacks nest.
    std::optional<std::vector<TemplateNode>> fallback;
    bool operator==(const Field&) const = default;
  };

  std::variant<Literal, Field> value;

  static TemplateNode literal(std::string text) { return {Literal{std::move(text)}}; }
  static TemplateNode field(TemplateField field, std::optional<int> padWidth = std::nullopt,
                            std::optional<std::vector<TemplateNode>> fallback = std::nullopt) {
    return {Field{field, padWidth, std::move(fallback)}};
  }

  bool operator==(const TemplateNode&) const = default;
};

}  // namespace quorvel
