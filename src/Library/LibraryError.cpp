/*
 * Turns a LibraryError into the sentence shown to the user. The code that hits a failing system
 * call first has its number worded by reasonForErrorNumber and stores that text in the error.
 * Later, reason picks the sentence for the case held and puts the stored text at its end.
 */
#include "Library/LibraryError.h"

#include "Library/LibraryPlacer.h"
#include "QuorvelCore/PosixHelpers.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cerrno>

namespace quorvel {
namespace {

// Gathers the call operators of several lambdas in one object, so that std::visit picks the lambda
// whose parameter matches the case held. A case without a lambda does not compile.
template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// A path as the user reads it: without the trailing "/" a folder's path may carry.
std::string shown(const std::filesystem::path& path) {
  // A lone "/" stays as it is, while "/media/clips//" becomes "/media/clips".
  std::string text = path.native();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The root locale keeps the result the same for every user; under Turkish rules, for instance, "I"
// would become a dotless letter.
std::string lowerCased(const std::string& text) {
  std::string lowered;
  icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(lowered);
  return lowered;
}

}  // namespace

// The texts start in lower case because they follow a colon: ENOSPC ends a sentence as "could not
// be created: the disk is full."
std::string LibraryError::reasonForErrorNumber(int errorNumber) {
  switch (errorNumber) {
    case EPERM:
    case EACCES:
      return "you do not have permission to write there.";
    case ENOENT:
      return "the file or its folder disappeared.";
    case ENOTDIR:
      return "part of the path is a file, not a folder.";
    case ENOSPC:
      return "the disk is full.";
    case EROFS:
      return "the disk is read-only.";
    case ENAMETOOLONG:
      return "the name or the path is too long for the disk.";
    case EDQUOT:
      return "your disk quota is used up.";
    case EILSEQ:
      return "the disk does not accept a character in the name.";
    default:
      // The full stop is added here to match the fixed texts above.
      return lowerCased(POSIXHelpers::errnoText(errorNumber)) + ".";
  }
}

std::string LibraryError::reason() const {
  return std::visit(
      Overloaded{
          [](const UnsafePathComponent& error) {
            return "\u201C" + error.component + "\u201D cannot be used as a file or folder name in the library.";
          },
          [](const LibraryFolderMissing& error) {
            return "The library folder " + shown(error.library) +
                   " does not exist. Connect its disk or choose another folder.";
          },
          [](const SourceMissing& error) {
            return "The recorded file " + error.source.filename().string() +
                   " is gone, so it cannot be added to the library.";
          },
          [](const NotAFolder& error) {
            return shown(error.path) + " is a file, so it cannot be used as a library folder.";
          },
          [](const CannotCreateFolder& error) {
            return "The folder " + shown(error.folder) + " could not be created: " + error.reason;
          },
          [](const CannotMove& error) {
            return error.from.filename().string() + " could not be moved to " + shown(error.to) + ": " + error.reason;
          },
          [](const TooManyNameCollisions& error) {
            // The number is the placer's own limit, so the sentence stays true when that limit
            // changes.
            return shown(error.folder) + " already holds " + std::to_string(LibraryPlacer::maximumAttempts) +
                   " files named like \u201C" + error.name + "\u201D; rename or remove some of them.";
          },
          [](const NoFileName&) { return std::string("No file name was given for the track."); },
      },
      value);
}

}  // namespace quorvel
