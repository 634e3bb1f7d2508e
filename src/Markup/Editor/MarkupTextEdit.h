#pragma once
// The text annotation being typed. The typed text replaces the annotation's own when it is shown and
// when it is committed; until then the document is untouched.
#include <string>

#include "Markup/Document/MarkupAnnotation.h"

namespace quorvel {

struct MarkupTextEdit {
  MarkupAnnotation annotation;
  std::string text;
  // Not yet in the document.
  bool isNew = false;

  bool operator==(const MarkupTextEdit&) const = default;
};

}  // namespace quorvel
