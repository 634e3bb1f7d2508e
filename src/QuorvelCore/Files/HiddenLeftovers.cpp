#include "QuorvelCore/Files/HiddenLeftovers.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "QuorvelCore/Files/BoundedFileRead.h"
#include "QuorvelCore/Files/PlacementReservation.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel::HiddenLeftovers {
namespace {

using Clock = std::chrono::system_clock;

constexpr std::size_t uuidLength = 36;
// A record holds a name and two numbers.
constexpr std::size_t largestRecordBytes = 4096;

Clock::time_point changeTime(const struct stat& status) {
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
      std::chrono::seconds(status.st_ctim.tv_sec) + std::chrono::nanoseconds(status.st_ctim.tv_nsec)));
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code listing;
  for (std::filesystem::directory_iterator entry(folder, listing), end; !listing && entry != end;
       entry.increment(listing)) {
    names.push_back(entry->path().filename().string());
  }
  return names;
}

// The item a dead reservation left: an empty file or an empty folder, and only the very one recorded.
bool removedReservation(const std::filesystem::path& folder, const std::filesystem::path& recordPath,
                        const FileSystemCalls& calls) {
  const auto text = BoundedFileRead::wholeFile(recordPath, largestRecordBytes);
  if (!text) return false;
  const auto record = PlacementReservation::parse(*text);
  if (!record) return false;
  const std::filesystem::path reserved = folder / record->name;
  const auto status = calls.linkStatus(reserved);
  if (!status || !record->reserved(*status)) return false;
  if (S_ISREG(status->st_mode) && status->st_size == 0) return calls.unlink(reserved).has_value();
  if (S_ISDIR(status->st_mode)) return calls.removeFolder(reserved).has_value();
  return false;
}

}  // namespace

bool isLeftoverName(std::string_view name, std::string_view prefix) {
  if (prefix.empty() || !name.starts_with(prefix)) return false;
  const std::string_view rest = name.substr(prefix.size());
  if (rest.size() < uuidLength || !Uuid::parse(std::string(rest.substr(0, uuidLength)))) return false;
  return rest.size() == uuidLength || rest[uuidLength] == '.';
}

std::int64_t sweep(const std::filesystem::path& folder, const std::vector<std::string>& prefixes,
                   Clock::time_point launchedAt, const FileSystemCalls& calls) {
  const std::string& recordPrefix = PlacementReservation::recordPrefix();
  std::int64_t removed = 0;
  for (const std::string& name : namesIn(folder)) {
    const bool record = isLeftoverName(name, recordPrefix);
    if (!record &&
        std::ranges::none_of(prefixes, [&](const std::string& prefix) { return isLeftoverName(name, prefix); })) {
      continue;
    }
    const std::filesystem::path path = folder / name;
    const auto status = calls.linkStatus(path);
    if (!status || !S_ISREG(status->st_mode) || changeTime(*status) >= launchedAt) continue;
    if (record && removedReservation(folder, path, calls)) ++removed;
    if (calls.unlink(path)) ++removed;
  }
  if (removed > 0) QuorvelCore::logger("files")->info("removed {} hidden leftovers from {}", removed, folder.native());
  return removed;
}

}  // namespace quorvel::HiddenLeftovers
