#include "QuorvelCore/Files/ExclusivePlacement.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "QuorvelCore/Files/PlacementReservation.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel::ExclusivePlacement {
namespace {

// A reservation is replaced at once; while it lasts, only its owner needs it.
constexpr mode_t reservationMode = 0600;

bool nameTaken(int error) { return error == EEXIST || error == ENOTEMPTY; }

Expected<Outcome, int> renamedExclusively(const std::filesystem::path& from, const std::filesystem::path& to,
                                          const FileSystemCalls& calls) {
  const auto renamed = calls.renameExclusive(from, to);
  if (renamed) return Outcome::placed;
  if (nameTaken(renamed.error())) return Outcome::nameTaken;
  switch (renamed.error()) {
    case EINVAL:
    case ENOTSUP:
    case ENOSYS:
      return Outcome::unsupported;
    default:
      return unexpected(renamed.error());
  }
}

Expected<Outcome, int> linked(const std::filesystem::path& from, const std::filesystem::path& to,
                              const FileSystemCalls& calls) {
  const auto made = calls.link(from, to);
  if (made) {
    // Left behind, the old name only costs a directory entry: the item is in place, and the launch
    // sweep takes hidden names.
    (void)calls.unlink(from);
    return Outcome::placed;
  }
  if (nameTaken(made.error())) return Outcome::nameTaken;
  switch (made.error()) {
    case EPERM:
    case EMLINK:
    case ENOTSUP:
    case ENOSYS:
      return Outcome::unsupported;
    default:
      return unexpected(made.error());
  }
}

// The hidden record of one reservation; best effort, since the reservation works without it and a full
// disk should not stop a rename that needs no space.
class Record {
 public:
  Record(const std::filesystem::path& to, const FileSystemCalls& calls)
      : path_(to.parent_path() / (PlacementReservation::recordPrefix() + Uuid::random().text())), calls_(calls) {
    auto created = calls_.createExclusive(path_, reservationMode);
    if (!created) return;
    made_ = true;
    file_ = std::move(*created);
    if (!file_.writeAll(PlacementReservation::nameLine(to.filename().string()))) file_.close();
  }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  // Once the placement is over, renamed or not, the record has nothing left to tell.
  ~Record() {
    if (made_) (void)calls_.unlink(path_);
  }

  void reserved(const struct stat& status) {
    if (file_.isOpen()) (void)file_.writeAll(PlacementReservation::itemLine(status));
  }

 private:
  std::filesystem::path path_;
  const FileSystemCalls& calls_;
  bool made_ = false;
  FileDescriptor file_;
};

// Makes the empty item that holds the name; answers its status.
Expected<struct stat, int> reservation(const std::filesystem::path& to, bool folder, const FileSystemCalls& calls) {
  if (folder) {
    if (auto made = calls.makeDirectory(to, reservationMode | S_IXUSR); !made) return unexpected(made.error());
    return calls.linkStatus(to);
  }
  auto created = calls.createExclusive(to, reservationMode);
  if (!created) return unexpected(created.error());
  struct stat status {};
  if (::fstat(created->get(), &status) != 0) return unexpected(errno);
  return status;
}

Expected<Outcome, int> reservedThenRenamed(const std::filesystem::path& from, const std::filesystem::path& to,
                                           const FileSystemCalls& calls) {
  const auto source = calls.linkStatus(from);
  if (!source) return unexpected(source.error());
  const bool folder = S_ISDIR(source->st_mode);
  Record record(to, calls);
  const auto reserved = reservation(to, folder, calls);
  if (!reserved) {
    if (nameTaken(reserved.error())) return Outcome::nameTaken;
    return unexpected(reserved.error());
  }
  record.reserved(*reserved);
  const auto renamed = calls.rename(from, to);
  if (renamed) return Outcome::placed;
  // A folder goes only while it is still the empty one made above.
  (void)(folder ? calls.removeFolder(to) : calls.unlink(to));
  if (nameTaken(renamed.error())) return Outcome::nameTaken;
  return unexpected(renamed.error());
}

}  // namespace

Expected<Outcome, int> attempt(Method method, const std::filesystem::path& from, const std::filesystem::path& to,
                               const FileSystemCalls& calls) {
  switch (method) {
    case Method::exclusiveRename:
      return renamedExclusively(from, to, calls);
    case Method::link:
      return linked(from, to, calls);
    case Method::exclusiveCreate:
      return reservedThenRenamed(from, to, calls);
  }
  return unexpected(EINVAL);
}

Expected<Outcome, int> place(const std::filesystem::path& from, const std::filesystem::path& to,
                             const FileSystemCalls& calls) {
  const auto renamed = renamedExclusively(from, to, calls);
  if (!renamed || *renamed != Outcome::unsupported) return renamed;
  return reservedThenRenamed(from, to, calls);
}

}  // namespace quorvel::ExclusivePlacement
