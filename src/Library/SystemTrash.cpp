#include "Library/SystemTrash.h"

#include "Library/LibraryError.h"
#include "Library/NumberedName.h"
#include "Library/StandardizedPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <string_view>
#include <system_error>

namespace quorvel {
namespace {

constexpr mode_t privateFolderMode = 0700;
constexpr mode_t infoFileMode = 0600;
constexpr std::string_view infoExtension = ".trashinfo";
// The info file's name, the item's name and ".trashinfo", must fit the 255 bytes a name may have.
constexpr int maximumNameBytes = 255 - static_cast<int>(infoExtension.size());
constexpr int maximumAttempts = 1000;

// Where an item goes: the Trash folder, and for a volume's own Trash the volume's top folder, against
// which the info file records the item's path.
struct Destination {
  std::filesystem::path trash;
  std::optional<std::filesystem::path> volumeTop;
};

// Percent-encodes every byte but the unreserved characters of addresses and "/".
std::string percentEncoded(const std::string& path) {
  static constexpr std::string_view hex = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += hex[byte >> 4];
      encoded += hex[byte & 0x0F];
    }
  }
  return encoded;
}

std::string localDeletionDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &local);
  return std::string(text.data(), length);
}

std::string infoText(const std::string& recordedPath) {
  return "[Trash Info]\nPath=" + percentEncoded(recordedPath) + "\nDeletionDate=" + localDeletionDate() + "\n";
}

// The folder and every missing folder above it, private to the user.
Expected<void, int> makeFolders(const std::filesystem::path& folder, const FileSystemCalls& calls) {
  std::filesystem::path built;
  for (const auto& component : folder) {
    built /= component;
    if (built == built.root_path()) continue;
    const auto made = calls.makeDirectory(built, privateFolderMode);
    if (!made && made.error() != EEXIST) return unexpected(made.error());
  }
  return {};
}

Expected<void, int> makeTrashFolders(const std::filesystem::path& trash, const FileSystemCalls& calls) {
  for (const char* inner : {"files", "info"}) {
    if (auto made = makeFolders(trash / inner, calls); !made) return made;
  }
  return {};
}

// The device of the nearest folder of `path` that exists: the home Trash may not be made yet.
Expected<dev_t, int> deviceOfNearestExisting(std::filesystem::path path, const FileSystemCalls& calls) {
  for (;;) {
    const auto status = calls.linkStatus(path);
    if (status) return status->st_dev;
    if (path == path.root_path() || path.empty()) return unexpected(status.error());
    path = path.parent_path();
  }
}

// The highest folder above `item` that is still on the item's volume.
std::filesystem::path volumeTop(const std::filesystem::path& item, dev_t device, const FileSystemCalls& calls) {
  std::filesystem::path top = item.parent_path();
  while (top != top.root_path()) {
    const auto above = calls.linkStatus(top.parent_path());
    if (!above || above->st_dev != device) break;
    top = top.parent_path();
  }
  return top;
}

// The per-user Trash at the top of a volume; one that exists must be a real folder of this user.
Expected<std::filesystem::path, int> volumeTrash(const std::filesystem::path& top, const FileSystemCalls& calls) {
  const uid_t user = ::getuid();
  const std::filesystem::path trash = top / (".Trash-" + std::to_string(user));
  if (const auto made = calls.makeDirectory(trash, privateFolderMode); !made && made.error() != EEXIST) {
    return unexpected(made.error());
  }
  const auto status = calls.linkStatus(trash);
  if (!status) return unexpected(status.error());
  if (!S_ISDIR(status->st_mode)) return unexpected(ENOTDIR);
  if (status->st_uid != user) return unexpected(EPERM);
  return trash;
}

}  // namespace

std::string TrashError::reason() const {
  return "\u201C" + item.filename().string() +
         "\u201D could not be moved to the Trash: " + LibraryError::reasonForErrorNumber(errorNumber);
}

SystemTrash::SystemTrash(std::filesystem::path homeTrash, const FileSystemCalls& calls)
    : homeTrash_(std::move(homeTrash)), calls_(calls) {}

Expected<std::optional<std::filesystem::path>, TrashError> SystemTrash::trash(const std::filesystem::path& item) const {
  const auto failure = [&](int error) { return unexpected(TrashError{error, item}); };

  const std::filesystem::path standard = standardizedPath(item);
  const std::string name = standard.filename().native();
  if (name.empty() || name == "..") return failure(EINVAL);
  std::error_code resolveError;
  const std::filesystem::path original = std::filesystem::canonical(standard.parent_path(), resolveError) / name;
  if (resolveError) return failure(resolveError.value());
  const auto itemStatus = calls_.linkStatus(original);
  if (!itemStatus) return failure(itemStatus.error());

  const std::filesystem::path homeTrash = std::filesystem::weakly_canonical(homeTrash_, resolveError);
  if (resolveError) return failure(resolveError.value());
  const auto homeDevice = deviceOfNearestExisting(homeTrash, calls_);
  if (!homeDevice) return failure(homeDevice.error());

  Destination destination{homeTrash, std::nullopt};
  if (*homeDevice != itemStatus->st_dev) {
    const std::filesystem::path top = volumeTop(original, itemStatus->st_dev, calls_);
    const auto trash = volumeTrash(top, calls_);
    if (!trash) return failure(trash.error());
    destination = {*trash, top};
  }
  if (auto made = makeTrashFolders(destination.trash, calls_); !made) return failure(made.error());

  const std::string recordedPath =
      destination.volumeTop ? original.lexically_relative(*destination.volumeTop).native() : original.native();
  const std::string info = infoText(recordedPath);
  for (int attempt = 1; attempt <= maximumAttempts; ++attempt) {
    const bool fits = name.size() <= static_cast<std::size_t>(maximumNameBytes);
    if (attempt == 1 && !fits) continue;
    const std::string candidate = attempt == 1 ? name : numberedName(name, attempt, maximumNameBytes);
    // The info file claims the name first: whoever creates it owns the name in "files" too.
    const std::filesystem::path infoFile = destination.trash / "info" / (candidate + std::string(infoExtension));
    auto claimed = calls_.createExclusive(infoFile, infoFileMode);
    if (!claimed) {
      if (claimed.error() == EEXIST) continue;
      return failure(claimed.error());
    }
    auto written = claimed->writeAll(info);
    if (written) written = claimed->close();
    if (!written) {
      calls_.unlink(infoFile);
      return failure(written.error());
    }

    const std::filesystem::path trashed = destination.trash / "files" / candidate;
    auto moved = calls_.renameExclusive(original, trashed);
    if (!moved && (moved.error() == EINVAL || moved.error() == ENOTSUP || moved.error() == ENOSYS)) {
      // Without an exclusive rename, a look first keeps a stray item in "files" from being replaced.
      moved = calls_.linkStatus(trashed) ? Expected<void, int>(unexpected(EEXIST)) : calls_.rename(original, trashed);
    }
    if (moved) return trashed;
    calls_.unlink(infoFile);
    if (moved.error() != EEXIST) return failure(moved.error());
  }
  return failure(EEXIST);
}

}  // namespace quorvel
