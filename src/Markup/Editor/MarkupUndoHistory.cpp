/*
 * Moves whole documents between an undo and a redo stack. A recorded change goes on the undo stack
 * and empties the redo stack; undo and redo are the same step with the stacks swapped.
 */
#include "Markup/Editor/MarkupUndoHistory.h"

#include <cstddef>

namespace quorvel {

void MarkupUndoHistory::record(const MarkupDocument& before, std::optional<MergeKey> merging) {
  // Nudging an annotation twice and then resizing it makes two entries, since the resize has
  // another key. A change without a key is never joined.
  if (!merging || merging != lastMerge_) {
    undoStack_.push_back(before);
    if (undoStack_.size() > limit) {
      undoStack_.erase(undoStack_.begin(), undoStack_.begin() + static_cast<std::ptrdiff_t>(undoStack_.size() - limit));
    }
  }
  lastMerge_ = merging;
  redoStack_.clear();
}

std::optional<MarkupDocument> MarkupUndoHistory::undo(const MarkupDocument& current) {
  return takeBack(undoStack_, redoStack_, current);
}

std::optional<MarkupDocument> MarkupUndoHistory::redo(const MarkupDocument& current) {
  return takeBack(redoStack_, undoStack_, current);
}

std::optional<MarkupDocument> MarkupUndoHistory::takeBack(std::vector<MarkupDocument>& from,
                                                          std::vector<MarkupDocument>& to,
                                                          const MarkupDocument& current) {
  if (from.empty()) return std::nullopt;
  MarkupDocument entry = std::move(from.back());
  from.pop_back();
  // One document leaves and one arrives, so the two stacks together stay within the limit.
  to.push_back(current);
  lastMerge_.reset();
  return entry;
}

}  // namespace quorvel
