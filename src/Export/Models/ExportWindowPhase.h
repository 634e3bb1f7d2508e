#pragma once
// What the export window shows: an unreadable recording with the error, nothing, a recording being
// opened, or an open recording with its export model.
#include <variant>

#include "Export/Values/ExportError.h"

namespace quorvel {

struct ExportWindowPhase {
  struct Unreadable {
    ExportError error;
    bool operator==(const Unreadable&) const = default;
  };
  struct Empty {
    bool operator==(const Empty&) const = default;
  };
  struct Opening {
    bool operator==(const Opening&) const = default;
  };
  struct Ready {
    bool operator==(const Ready&) const = default;
  };

  std::variant<Unreadable, Empty, Opening, Ready> value = Empty{};

  static ExportWindowPhase unreadable(ExportError error) { return {Unreadable{error}}; }
  static ExportWindowPhase empty() { return {Empty{}}; }
  static ExportWindowPhase opening() { return {Opening{}}; }
  static ExportWindowPhase ready() { return {Ready{}}; }

  bool operator==(const ExportWindowPhase&) const = default;
};

}  // namespace quorvel
