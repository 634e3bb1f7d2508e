#pragma once
// The state of a recording pane's text.
namespace quorvel {

enum class LibraryReadingState {
  loading,
  ready,
  nothingFound,
  reading,
  off,
  failed,
  languageNotSupported,
  speechFilesMissing,
  notRead,
};

}  // namespace quorvel
