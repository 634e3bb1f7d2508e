#pragma once
// How one save request ended.
#include "Markup/Store/MarkupStoreError.h"

namespace quorvel {

struct MarkupSaveOutcome {
  enum class Kind {
    failed,  // the store failed with `error`
    saved,
    superseded,  // a newer request exists, or this one was written already: nothing was written
  };
  Kind kind = Kind::saved;
  MarkupStoreError error;

  static MarkupSaveOutcome failed(MarkupStoreError error) { return {Kind::failed, error}; }
  static MarkupSaveOutcome saved() { return {Kind::saved, {}}; }
  static MarkupSaveOutcome superseded() { return {Kind::superseded, {}}; }

  bool operator==(const MarkupSaveOutcome&) const = default;
};

}  // namespace quorvel
