#include "Library/LibraryPlacer.h"

#include "Library/NumberedName.h"
#include "QuorvelCore/Files/ExclusivePlacement.h"
#include "QuorvelCore/Files/FolderWithoutLinks.h"
#include "QuorvelCore/PosixHelpers.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/Text/Uuid.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <cerrno>
#include <optional>
#include <system_error>

namespace quorvel::LibraryPlacer {
namespace {

constexpr std::size_t maximumComponentBytes = 255;
constexpr mode_t folderMode = 0755;

bool isSafeComponent(const std::string& component) {
  return !component.empty() && component != "." && component != ".." && component.find('/') == std::string::npos &&
         component.find('\0') == std::string::npos && component.size() <= maximumComponentBytes;
}

// Checks the components and the library folder; answers the library's path without trailing "/".
Expected<std::string, LibraryError> checkedLibraryPath(const std::filesystem::path& library,
                                                       const std::vector<std::string>& components) {
  if (components.empty()) return unexpected(LibraryError{LibraryError::NoFileName{}});
  for (const auto& component : components) {
    if (!isSafeComponent(component)) return unexpected(LibraryError{LibraryError::UnsafePathComponent{component}});
  }
  std::string path = library.native();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::error_code error;
  if (path.empty() || !std::filesystem::is_directory(path, error)) {
    return unexpected(LibraryError{LibraryError::LibraryFolderMissing{library}});
  }
  return path;
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
  return icu::UnicodeString::fromUTF8(a).caseCompare(icu::UnicodeString::fromUTF8(b), U_FOLD_CASE_DEFAULT) == 0;
}

// The name under which `parent` stores the existing folder `component`: on a volume that ignores case
// an existing "videos" answers to "Videos", and the caller should spell it the way the disk does.
// Falls back to `component` whenever the stored name cannot be found.
std::string storedName(const std::string& parent, const std::string& component) {
  const std::string folder = parent.empty() ? "/" : parent;
  struct stat wanted {};
  if (::stat((parent + "/" + component).c_str(), &wanted) != 0) return component;
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) return component;
  std::string found = component;
  while (const dirent* entry = ::readdir(directory)) {
    if (entry->d_ino != wanted.st_ino) continue;
    const std::string name = entry->d_name;
    struct stat candidate {};
    if (::lstat((parent + "/" + name).c_str(), &candidate) != 0) continue;
    if (candidate.st_dev != wanted.st_dev || candidate.st_ino != wanted.st_ino) continue;
    if (name != component && equalIgnoringCase(name, component)) found = name;
    break;
  }
  ::closedir(directory);
  return found;
}

// Creates every folder the components name before the file name; answers the innermost one. Each
// folder is checked before anything goes into it: a link in the library (say "Recordings" pointing
// elsewhere) would carry the recording out of it, so a link counts as no folder.
Expected<std::filesystem::path, LibraryError> prepareFolders(const std::string& libraryPath,
                                                             const std::vector<std::string>& components,
                                                             const FileSystemCalls& calls) {
  std::string running = libraryPath == "/" ? std::string() : libraryPath;
  std::filesystem::path relative;
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    const std::string& component = components[i];
    const std::string path = running + "/" + component;
    const auto made = calls.makeDirectory(path, folderMode);
    if (!made && made.error() != EEXIST) {
      return unexpected(
          LibraryError{LibraryError::CannotCreateFolder{path, LibraryError::reasonForErrorNumber(made.error())}});
    }
    const std::string stored = made ? component : storedName(running, component);
    relative /= stored;
    if (const auto opened = FolderWithoutLinks::open(libraryPath, relative, calls); !opened) {
      if (opened.error() == ELOOP || opened.error() == ENOTDIR) {
        return unexpected(LibraryError{LibraryError::NotAFolder{path}});
      }
      return unexpected(
          LibraryError{LibraryError::CannotCreateFolder{path, LibraryError::reasonForErrorNumber(opened.error())}});
    }
    running += "/" + stored;
  }
  return std::filesystem::path(running.empty() ? "/" : running);
}

// Copies the whole file, flushed to disk. On failure the copy is removed again and the errno told.
Expected<void, int> copyFlushed(const std::filesystem::path& source, const std::filesystem::path& copy,
                                const FileSystemCalls& calls) {
  FileDescriptor input(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!input.isOpen()) return unexpected(errno);
  struct stat status {};
  if (::fstat(input.get(), &status) != 0) return unexpected(errno);
  // The owner keeps the right to read and write the placed file, whatever the source allowed.
  auto output = calls.createExclusive(copy, (status.st_mode & 0777) | S_IRUSR | S_IWUSR);
  if (!output) return unexpected(output.error());

  const auto failed = [&](int error) -> Expected<void, int> {
    output->close();
    calls.unlink(copy);
    return unexpected(error);
  };
  std::array<char, 1 << 16> buffer;
  for (;;) {
    const ssize_t got = ::read(input.get(), buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return failed(errno);
    }
    if (auto written = output->writeAll({buffer.data(), static_cast<std::size_t>(got)}); !written) {
      return failed(written.error());
    }
  }
  // Keeps the recording's own dates, as a copy made by hand would; the dates matter less than the data.
  const std::array<timespec, 2> times{status.st_atim, status.st_mtim};
  ::futimens(output->get(), times.data());
  if (auto closed = output->close(); !closed) return failed(closed.error());
  if (auto synced = calls.syncFile(copy); !synced) return failed(synced.error());
  return {};
}

// One placement: the attempts at successive names, and the working copy a move across volumes needs.
class Placement {
 public:
  Placement(const std::filesystem::path& source, std::filesystem::path folder, std::string name,
            const FileSystemCalls& calls)
      : source_(source), folder_(std::move(folder)), name_(std::move(name)), calls_(calls) {}

  Placement(const Placement&) = delete;
  Placement& operator=(const Placement&) = delete;

  // A working copy never outlives a failed placement.
  ~Placement() {
    if (workingCopy_ && !placed_) calls_.unlink(*workingCopy_);
  }

  Expected<std::filesystem::path, LibraryError> run() {
    for (int attempt = 1; attempt <= maximumAttempts; ++attempt) {
      const std::filesystem::path destination = folder_ / (attempt == 1 ? name_ : numberedName(name_, attempt));
      for (;;) {
        const auto outcome = tryPlacing(destination);
        if (!outcome) return unexpected(outcome.error());
        if (*outcome == Outcome::placed) {
          finish();
          return destination;
        }
        if (*outcome == Outcome::nameTaken) break;
      }
    }
    return unexpected(LibraryError{LibraryError::TooManyNameCollisions{folder_, name_}});
  }

 private:
  enum class Outcome {
    placed,
    nameTaken,
    // A working copy is ready on the destination's volume: try the same name with it.
    tryAgain,
  };

  const std::filesystem::path& moving() const { return workingCopy_ ? *workingCopy_ : source_; }

  Expected<Outcome, LibraryError> tryPlacing(const std::filesystem::path& destination) {
    const auto placed = ExclusivePlacement::place(moving(), destination, calls_);
    if (placed) return *placed == ExclusivePlacement::Outcome::placed ? Outcome::placed : Outcome::nameTaken;
    if (placed.error() == EXDEV) return makeWorkingCopy(destination);
    return cannotMove(destination, placed.error());
  }

  Expected<Outcome, LibraryError> makeWorkingCopy(const std::filesystem::path& destination) {
    if (workingCopy_) return cannotMove(destination, EXDEV);
    std::filesystem::path copy = folder_ / (workingCopyPrefix() + Uuid::random().text() + ".part");
    if (const auto copied = copyFlushed(source_, copy, calls_); !copied) {
      return unexpected(LibraryError{LibraryError::CannotMove{
          source_, destination,
          "copying it to the library's disk failed (" + POSIXHelpers::errnoText(copied.error()) + ")"}});
    }
    workingCopy_ = std::move(copy);
    return Outcome::tryAgain;
  }

  Expected<Outcome, LibraryError> cannotMove(const std::filesystem::path& destination, int error) const {
    return unexpected(
        LibraryError{LibraryError::CannotMove{source_, destination, LibraryError::reasonForErrorNumber(error)}});
  }

  // After a move across volumes, the source goes only once the placed copy's name is on disk too.
  void finish() {
    placed_ = true;
    if (!workingCopy_) return;
    if (const auto synced = calls_.syncFolder(folder_); !synced) {
      QuorvelCore::logger("library")->warn("kept {} since the library folder could not be flushed: {}",
                                           source_.native(), POSIXHelpers::errnoText(synced.error()));
      return;
    }
    calls_.unlink(source_);
  }

  const std::filesystem::path& source_;
  const std::filesystem::path folder_;
  const std::string name_;
  const FileSystemCalls& calls_;
  std::optional<std::filesystem::path> workingCopy_;
  bool placed_ = false;
};

}  // namespace

std::string workingCopyPrefix() { return ProductIdentity::current().hiddenFileStem(); }

Expected<std::filesystem::path, LibraryError> place(const std::filesystem::path& source,
                                                    const std::filesystem::path& library,
                                                    const std::vector<std::string>& components,
                                                    const FileSystemCalls& calls) {
  const auto libraryPath = checkedLibraryPath(library, components);
  if (!libraryPath) return unexpected(libraryPath.error());
  const auto sourceStatus = calls.linkStatus(source);
  if (!sourceStatus || S_ISDIR(sourceStatus->st_mode)) {
    return unexpected(LibraryError{LibraryError::SourceMissing{source}});
  }
  const auto folder = prepareFolders(*libraryPath, components, calls);
  if (!folder) return unexpected(folder.error());
  return Placement(source, *folder, components.back(), calls).run();
}

Expected<std::filesystem::path, LibraryError> prepareFolder(const std::filesystem::path& library,
                                                            const std::vector<std::string>& components,
                                                            const FileSystemCalls& calls) {
  const auto libraryPath = checkedLibraryPath(library, components);
  if (!libraryPath) return unexpected(libraryPath.error());
  return prepareFolders(*libraryPath, components, calls);
}

}  // namespace quorvel::LibraryPlacer
