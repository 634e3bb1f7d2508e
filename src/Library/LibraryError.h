#pragma once
// Why a file could not be put into the library. Every case reads as one complete sentence for the
// user, naming the file or folder concerned.
#include <filesystem>
#include <string>
#include <variant>

namespace quorvel {

struct LibraryError {
  struct UnsafePathComponent {
    std::string component;
    bool operator==(const UnsafePathComponent&) const = default;
  };
  struct LibraryFolderMissing {
    std::filesystem::path library;
    bool operator==(const LibraryFolderMissing&) const = default;
  };
  struct SourceMissing {
    std::filesystem::path source;
    bool operator==(const SourceMissing&) const = default;
  };
  struct NotAFolder {
    std::filesystem::path path;
    bool operator==(const NotAFolder&) const = default;
  };
  struct CannotCreateFolder {
    std::filesystem::path folder;
    std::string reason;
    bool operator==(const CannotCreateFolder&) const = default;
  };
  struct CannotMove {
    std::filesystem::path from;
    std::filesystem::path to;
    std::string reason;
    bool operator==(const CannotMove&) const = default;
  };
  struct TooManyNameCollisions {
    std::filesystem::path folder;
    std::string name;
    bool operator==(const TooManyNameCollisions&) const = default;
  };
  struct NoFileName {
    bool operator==(const NoFileName&) const = default;
  };

  std::variant<UnsafePathComponent, LibraryFolderMissing, SourceMissing, NotAFolder, CannotCreateFolder, CannotMove,
               TooManyNameCollisions, NoFileName>
      value;

  // The end of a sentence telling why a system call failed ("the disk is full."), in plain words for
  // the common error numbers and in the C library's words, lower-cased, for the others.
  static std::string reasonForErrorNumber(int errorNumber);

  std::string reason() const;
  bool operator==(const LibraryError&) const = default;
};

}  // namespace quorvel
