#include "Library/ExportLeftovers.h"
#include "QuorvelCore/Text/GraphemeText.h"

#include "QuorvelCore/Json/Json.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/SaturatingTime.h"
#include "QuorvelCore/Text/UnicodeText.h"
#include "QuorvelCore/Text/Uuid.h"

#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <tuple>

namespace quorvel::ExportLeftovers {
namespace {

using Clock = std::chrono::system_clock;

constexpr std::size_t uuidLength = 36;
constexpr mode_t journalMode = 0600;

// One journalled hidden file; entries of the older journal form have no writer.
struct Entry {
  std::string path;
  std::optional<std::int32_t> pid;

  bool operator==(const Entry&) const = default;
};

// The journal's order: by path, then by writer, an unknown writer counting as 0.
struct JournalOrder {
  bool operator()(const Entry& a, const Entry& b) const {
    return std::tuple(a.path, a.pid.value_or(0), a.pid.has_value()) <
           std::tuple(b.path, b.pid.value_or(0), b.pid.has_value());
  }
};

using Entries = std::set<Entry, JournalOrder>;

struct State {
  std::mutex mutex;
  std::optional<std::filesystem::path> journal;
  Clock::time_point launchedAt = Clock::time_point::min();
  std::set<std::string> running;
  Entries previous;
  const FileSystemCalls* calls = &FileSystemCalls::live();
};

State& state() {
  static State shared;
  return shared;
}

// One element: an object with a path and maybe its writer, or a path alone (the older form).
std::optional<Entry> decodedEntry(const nlohmann::json& element) {
  if (auto text = Json::readText(element)) return Entry{std::move(*text), std::nullopt};
  if (!element.is_object()) return std::nullopt;
  const auto path = element.find("path");
  if (path == element.end()) return std::nullopt;
  auto text = Json::readText(*path);
  if (!text) return std::nullopt;
  Entry entry{std::move(*text), std::nullopt};
  if (const auto pid = element.find("pid"); pid != element.end() && !pid->is_null()) {
    entry.pid = Json::readInteger<std::int32_t>(*pid);
    if (!entry.pid) return std::nullopt;
  }
  return entry;
}

// A damaged element is skipped on its own: the others still name files to sweep.
Entries readJournal(const std::filesystem::path& journal) {
  std::ifstream stream(journal, std::ios::binary);
  if (!stream) return {};
  const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  const auto parsed = Json::parse(text);
  if (!parsed || !parsed->is_array()) return {};
  Entries entries;
  for (const auto& element : *parsed) {
    if (auto entry = decodedEntry(element)) entries.insert(std::move(*entry));
  }
  return entries;
}

// Writes the journal from the state; called with the lock held. Failures leave the old journal.
void writeJournal(const State& current) {
  if (!current.journal) return;
  Entries content = current.previous;
  const auto self = static_cast<std::int32_t>(::getpid());
  for (const auto& path : current.running) content.insert({path, self});
  nlohmann::json array = nlohmann::json::array();
  for (const auto& entry : content) {
    nlohmann::json element{{"path", entry.path}};
    if (entry.pid) element["pid"] = *entry.pid;
    array.push_back(std::move(element));
  }
  const auto data = Json::dump(array, {.escapeSlashes = true});
  if (!data) return;

  const std::filesystem::path& journal = *current.journal;
  const FileSystemCalls& calls = *current.calls;
  (void)calls.makeFolders(journal.parent_path(), 0777);
  const std::filesystem::path temporary =
      journal.parent_path() / ("." + journal.filename().native() + "-" + Uuid::random().text());
  auto file = calls.createExclusive(temporary, journalMode);
  if (!file) return;
  auto written = file->writeAll(*data);
  if (written) written = file->close();
  if (written) written = calls.rename(temporary, journal);
  if (!written) calls.unlink(temporary);
}

Clock::time_point modificationTime(const struct stat& status) {
  return SaturatingTime::dateFromTimestamp(status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
}

// A writer is gone when the entry names none, names no possible process, or names this process
// (an earlier run under a reused id); otherwise when signal 0 cannot reach it.
bool writerIsAlive(const std::optional<std::int32_t>& pid) {
  if (!pid || *pid < 1 || *pid == ::getpid()) return false;
  if (::kill(*pid, 0) == 0) return true;
  return errno == EPERM;
}

enum class Verdict { drop, keep, removed };

Verdict judged(const Entry& entry, Clock::time_point launchedAt, const FileSystemCalls& calls) {
  const std::filesystem::path path(entry.path);
  // Only an absolute path names the file its writer meant, whatever the working folder.
  if (!path.is_absolute() || !isHiddenExportName(path.filename().native())) return Verdict::drop;
  const auto status = calls.linkStatus(path);
  if (!status) {
    std::error_code error;
    // A folder that is gone may belong to a disk that is not connected now: ask again next time.
    return std::filesystem::exists(path.parent_path(), error) ? Verdict::drop : Verdict::keep;
  }
  if (!S_ISREG(status->st_mode)) return Verdict::drop;
  if (modificationTime(*status) >= launchedAt) return Verdict::keep;
  if (writerIsAlive(entry.pid)) return Verdict::keep;
  return calls.unlink(path) ? Verdict::removed : Verdict::keep;
}

}  // namespace

const std::string& prefix() {
  static const std::string value =
      ProductIdentity::current().hiddenFilePrefix(ProductIdentity::HiddenFileKind::exportKind());
  return value;
}

const std::string& splitPrefix() {
  static const std::string value =
      ProductIdentity::current().hiddenFilePrefix(ProductIdentity::HiddenFileKind::split());
  return value;
}

void configure(const std::filesystem::path& journal, Clock::time_point launchedAt, const FileSystemCalls& calls) {
  State& current = state();
  std::lock_guard lock(current.mutex);
  current.journal = journal;
  current.launchedAt = launchedAt;
  current.calls = &calls;
  current.previous = readJournal(journal);
  current.running.clear();
  writeJournal(current);
}

void begin(const std::filesystem::path& file) {
  State& current = state();
  std::lock_guard lock(current.mutex);
  if (!current.journal) return;
  current.running.insert(file.native());
  writeJournal(current);
}

void end(const std::filesystem::path& file) {
  State& current = state();
  std::lock_guard lock(current.mutex);
  if (!current.journal) return;
  current.running.erase(file.native());
  writeJournal(current);
}

bool isHiddenExportName(std::string_view name) {
  std::string_view matched;
  if (name.starts_with(prefix())) {
    matched = prefix();
  } else if (name.starts_with(splitPrefix())) {
    matched = splitPrefix();
  } else {
    return false;
  }
  const std::vector<std::string_view> characters = GraphemeText::characters(name);
  // The prefix must end between two characters, not inside one (a mark after its "-" joins it).
  std::size_t index = 0;
  std::size_t bytes = 0;
  while (index < characters.size() && bytes < matched.size()) bytes += characters[index++].size();
  if (bytes != matched.size()) return false;
  // The identifier, the dot and at least one character after it.
  if (characters.size() - index < uuidLength + 2) return false;
  if (characters[index + uuidLength] != ".") return false;
  std::string identifier;
  for (std::size_t i = index; i < index + uuidLength; ++i) {
    if (characters[i].size() != 1) return false;
    identifier += characters[i];
  }
  return Uuid::parse(identifier).has_value();
}

std::int64_t sweep() {
  State& current = state();
  Entries inherited;
  Clock::time_point launchedAt;
  const FileSystemCalls* calls = nullptr;
  {
    std::lock_guard lock(current.mutex);
    inherited = current.previous;
    launchedAt = current.launchedAt;
    calls = current.calls;
  }
  if (inherited.empty()) return 0;

  std::int64_t removed = 0;
  Entries kept;
  for (const auto& entry : inherited) {
    switch (judged(entry, launchedAt, *calls)) {
      case Verdict::drop:
        break;
      case Verdict::keep:
        kept.insert(entry);
        break;
      case Verdict::removed:
        ++removed;
        break;
    }
  }

  const auto keptCount = kept.size();
  {
    std::lock_guard lock(current.mutex);
    current.previous = std::move(kept);
    writeJournal(current);
  }
  if (removed > 0 || keptCount > 0) {
    QuorvelCore::logger("library")->info("export leftovers: removed {}, kept {}", removed, keptCount);
  }
  return removed;
}

}  // namespace quorvel::ExportLeftovers
