#pragma once
// Where one recording's export stands: running with the share done, finished with its file, failed, or
// the person is choosing (no export runs).
#include <utility>
#include <variant>

#include "Export/Values/ExportError.h"
#include "Export/Values/ExportedFile.h"

namespace quorvel {

struct ExportPhase {
  struct Exporting {
    // 0 to 1, never decreasing.
    double fraction = 0;
    bool operator==(const Exporting&) const = default;
  };
  struct Done {
    ExportedFile file;
    bool operator==(const Done&) const = default;
  };
  struct Failed {
    ExportError error;
    bool operator==(const Failed&) const = default;
  };
  struct Choosing {
    bool operator==(const Choosing&) const = default;
  };

  std::variant<Exporting, Done, Failed, Choosing> value = Choosing{};

  static ExportPhase exporting(double fraction) { return {Exporting{fraction}}; }
  static ExportPhase done(ExportedFile file) { return {Done{std::move(file)}}; }
  static ExportPhase failed(ExportError error) { return {Failed{error}}; }
  static ExportPhase choosing() { return {Choosing{}}; }

  bool isExporting() const { return std::holds_alternative<Exporting>(value); }
  bool isChoosing() const { return std::holds_alternative<Choosing>(value); }
  const ExportedFile* file() const {
    const Done* done = std::get_if<Done>(&value);
    return done ? &done->file : nullptr;
  }

  bool operator==(const ExportPhase&) const = default;
};

}  // namespace quorvel
