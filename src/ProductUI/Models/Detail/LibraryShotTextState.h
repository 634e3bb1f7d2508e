#pragma once
// The state of a screenshot's recognised text in its detail.
namespace quorvel {

enum class LibraryShotTextState { loading, found, nothingFound, reading, off, failed, notRead };

}  // namespace quorvel
