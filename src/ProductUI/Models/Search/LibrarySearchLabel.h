#pragma once
// The label of a search result's source: spoken words, or text read off the screen.
namespace quorvel {

enum class LibrarySearchLabel { transcript, readText };

}  // namespace quorvel
