#include "LibraryIndex/Sidecars/SidecarFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

#include "QuorvelCore/Files/BoundedFileRead.h"

namespace quorvel {
namespace {

constexpr std::string_view sidecarExtension = ".json";
constexpr std::string_view setAsideExtension = ".unreadable";
// Private to the person: a sidecar holds every word read off their screen.
constexpr mode_t sidecarMode = 0600;

// The one conversion from a file's modification time to a stamp.
double stampOf(const struct stat& status) {
  return static_cast<double>(status.st_mtim.tv_sec) + static_cast<double>(status.st_mtim.tv_nsec) / 1e9;
}

// The identifier a "<ID>.json" name carries, in either letter case. The extension is taken as a path
// takes it, from the last dot unless that dot begins the name, without making a path: a large
// library's opening reads 100,000 names.
std::optional<Uuid> identifierOfName(std::string_view name, bool& isCandidate) {
  const std::size_t dot = name.rfind('.');
  isCandidate = dot != std::string_view::npos && dot > 0 && name.substr(dot) == sidecarExtension;
  if (!isCandidate) return std::nullopt;
  const auto id = Uuid::parse(name.substr(0, dot));
  if (!id) return std::nullopt;
  return *id;
}

struct FolderCloser {
  void operator()(DIR* folder) const { ::closedir(folder); }
};
using FolderListing = std::unique_ptr<DIR, FolderCloser>;

// The folder itself, never through a link.
FolderListing openListing(const std::filesystem::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  DIR* listing = ::fdopendir(descriptor);
  if (listing == nullptr) ::close(descriptor);
  return FolderListing(listing);
}

template <class Visit>
void forEachEntry(DIR* listing, Visit visit) {
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    visit(std::string(name));
  }
}

// Whether the file holds a readable sidecar of that item.
bool holdsSidecarOf(const std::filesystem::path& file, const Uuid& id) {
  const auto bytes = BoundedFileRead::wholeFile(file, SidecarFolder::maximumSidecarBytes);
  if (!bytes) return false;
  const auto sidecar = LibrarySidecar::decoded(*bytes);
  return sidecar && sidecar->id == id;
}

}  // namespace

SidecarFolder::SidecarFolder(std::filesystem::path url, const FileSystemCalls& calls)
    : url_(std::move(url)), calls_(&calls) {}

std::string SidecarFolder::folderName(std::string_view hiddenFileStem) { return std::string(hiddenFileStem) + "index"; }

std::string SidecarFolder::fileName(const Uuid& id) { return id.text() + std::string(sidecarExtension); }

std::map<Uuid, double> SidecarFolder::stamps() const {
  std::map<Uuid, double> stamps;
  const FolderListing listing = openListing(url_);
  if (!listing) return stamps;
  const int folder = ::dirfd(listing.get());
  forEachEntry(listing.get(), [&](const std::string& name) {
    bool isCandidate = false;
    const auto id = identifierOfName(name, isCandidate);
    struct stat status {};
    if (!id || ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)) return;
    stamps.insert_or_assign(*id, stampOf(status));
  });
  return stamps;
}

SidecarFolder::Contents SidecarFolder::readAll() const {
  Contents contents;
  const FolderListing listing = openListing(url_);
  if (!listing) return contents;
  const int folder = ::dirfd(listing.get());
  forEachEntry(listing.get(), [&](const std::string& name) {
    bool isCandidate = false;
    const auto id = identifierOfName(name, isCandidate);
    if (!isCandidate) return;
    // The canonical name is read, not the name as listed.
    auto file = id ? BoundedFileRead::openRegularAt(folder, fileName(*id)) : unexpected(EINVAL);
    auto bytes = file ? BoundedFileRead::readFrom(*file, 0, maximumSidecarBytes) : unexpected(file.error());
    auto sidecar = bytes ? LibrarySidecar::decoded(*bytes) : std::nullopt;
    if (!sidecar || sidecar->id != *id) {
      ++contents.notRead;
      return;
    }
    contents.sidecars.push_back(std::move(*sidecar));
  });
  std::ranges::stable_sort(contents.sidecars, {}, [](const LibrarySidecar& sidecar) { return sidecar.id.text(); });
  return contents;
}

Expected<std::optional<double>, LibraryIndexError> SidecarFolder::write(const LibrarySidecar& sidecar) const {
  const auto failed = unexpected(LibraryIndexError::sidecarNotWritten());
  const std::filesystem::path file = url_ / fileName(sidecar.id);
  const auto bytes = sidecar.encoded();
  if (!bytes) return failed;

  const auto madeFolder = calls_->makeFolders(url_, 0777);
  const auto folderStatus = calls_->linkStatus(url_);
  if (!madeFolder || !folderStatus || !S_ISDIR(folderStatus->st_mode)) return failed;

  if (calls_->linkStatus(file) && !holdsSidecarOf(file, sidecar.id)) {
    std::filesystem::path setAside = file;
    setAside += setAsideExtension;
    static_cast<void>(calls_->unlink(setAside));
    if (!calls_->rename(file, setAside)) return failed;
  }

  // One fixed hidden name per item: a leftover of an interrupted write is replaced by the next one.
  const std::filesystem::path temporary = url_ / ("." + fileName(sidecar.id) + ".writing");
  static_cast<void>(calls_->unlink(temporary));
  auto created = calls_->createExclusive(temporary, sidecarMode);
  if (!created) return failed;
  const bool written =
      created->writeAll(*bytes) && created->close() && calls_->syncFile(temporary) && calls_->rename(temporary, file);
  if (!written) {
    static_cast<void>(calls_->unlink(temporary));
    return failed;
  }
  if (!calls_->syncFolder(url_)) return failed;

  const auto status = calls_->linkStatus(file);
  if (!status) return std::optional<double>();
  return std::optional<double>(stampOf(*status));
}

void SidecarFolder::remove(const Uuid& id) const { static_cast<void>(calls_->unlink(url_ / fileName(id))); }

}  // namespace quorvel
