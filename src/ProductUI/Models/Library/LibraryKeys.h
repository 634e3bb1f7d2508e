#pragma once
// Which part of the library window owns the keyboard.
namespace quorvel {

enum class LibraryKeys { grid, searchField, opened };

}  // namespace quorvel
