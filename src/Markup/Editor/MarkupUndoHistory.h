#pragma once
// The undo and redo history of the markup editor: documents as they were before each change, the
// newest last, at most `limit` of them. Consecutive keyboard moves of one annotation (all nudges or all
// resizes) join the entry their first move made, so that one undo takes the whole run back.
#include <cstddef>
#include <optional>
#include <vector>

#include "Markup/Document/MarkupDocument.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

class MarkupUndoHistory {
 public:
  // The keyboard move that made the newest entry.
  struct MergeKey {
    Uuid id;
    bool resize = false;
    bool operator==(const MergeKey&) const = default;
  };

  static constexpr std::size_t limit = 200;

  const std::vector<MarkupDocument>& undoStack() const { return undoStack_; }
  const std::vector<MarkupDocument>& redoStack() const { return redoStack_; }

  // Records the document as it was before a change, unless `merging` continues the newest entry's run;
  // a new change makes the redo stack empty.
  void record(const MarkupDocument& before, std::optional<MergeKey> merging);
  // The document to restore, keeping `current` for the way back; none when there is nothing. Either
  // ends the run of merged moves.
  std::optional<MarkupDocument> undo(const MarkupDocument& current);
  std::optional<MarkupDocument> redo(const MarkupDocument& current);
  // The next keyboard move starts an entry of its own.
  void endMerging() { lastMerge_.reset(); }

 private:
  std::optional<MarkupDocument> takeBack(std::vector<MarkupDocument>& from, std::vector<MarkupDocument>& to,
                                         const MarkupDocument& current);

  std::vector<MarkupDocument> undoStack_;
  std::vector<MarkupDocument> redoStack_;
  std::optional<MergeKey> lastMerge_;
};

}  // namespace quorvel
