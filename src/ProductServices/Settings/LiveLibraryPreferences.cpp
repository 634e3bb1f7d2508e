/*
 * Keeps the settings as JSON members in memory and writes the whole file anew when one is set or
 * removed. The constructor loads the file once, and value answers from memory. set holds
 * writingLock_ throughout, so files are written in the order of the changes, but entriesLock_ only
 * while it touches the members, so readers do not wait for the disk. A file that cannot be used is
 * moved aside at load; if even that fails, nothing is written.
 */
#include "ProductServices/Settings/LiveLibraryPreferences.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>

#include "ProductServices/ProductServicesModule.h"
#include "ProductServices/Settings/StoredSettingsValue.h"
#include "QuorvelCore/Files/BoundedFileRead.h"
#include "QuorvelCore/Json/Json.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {
namespace {

// Far above what the settings of a person ever take; a bigger file is not ours.
constexpr std::size_t largestFileBytes = std::size_t{4} << 20;

std::string compactUtcTime(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  // The format takes 16 characters for a four-digit year, so 32 leave ample room.
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

}  // namespace

struct LiveLibraryPreferences::Entries {
  // Each member as it stands in the file, unknown kinds included.
  std::map<std::string, nlohmann::json, std::less<>> members;
};

LiveLibraryPreferences::LiveLibraryPreferences(std::filesystem::path file, const FileSystemCalls& calls)
    : file_(std::move(file)), calls_(calls), entries_(std::make_unique<Entries>()) {
  load();
}

LiveLibraryPreferences::~LiveLibraryPreferences() = default;

std::filesystem::path LiveLibraryPreferences::standardFile(const ProductIdentity& identity) {
  std::filesystem::path base;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr) base = config;
  // An unset variable leaves the base empty, which is not absolute either, so both cases end in
  // ~/.config, or in /.config without HOME.
  if (!base.is_absolute()) {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home != nullptr ? home : "/") / ".config";
  }
  return base / identity.slug() / "settings.json";
}

// Runs in the constructor, before another thread can have the object, and so takes no lock.
void LiveLibraryPreferences::load() {
  const auto log = QuorvelCore::logger(ProductServicesModule::logCategory);
  const auto read = BoundedFileRead::wholeFile(file_, largestFileBytes);
  // No file yet is the normal first start: no members, and writing stays allowed.
  if (!read && read.error() == ENOENT) return;
  std::optional<nlohmann::json> parsed;
  if (read) {
    // Valid JSON of another kind, such as an array or a bare number, is treated like a broken
    // file.
    if (auto json = Json::parse(*read); json && json->is_object()) parsed = std::move(*json);
  }
  if (parsed) {
    for (auto& [key, member] : parsed->items()) entries_->members.emplace(key, std::move(member));
    return;
  }
  const std::filesystem::path aside =
      file_.string() + ".unreadable-" + compactUtcTime(std::chrono::system_clock::now());
  // The exclusive rename does not replace a file already set aside under the same second's name.
  const auto moved = calls_.renameExclusive(file_, aside);
  if (!moved) {
    log->error("the settings file cannot be read and cannot be moved aside: code {}", moved.error());
    // The file stays where it is, and later changes live in memory only; writing would replace
    // content that could not be read.
    mayWrite_ = false;
    return;
  }
  if (read) {
    log->error("the settings file holds no settings object; it was moved aside as {}", aside.filename().string());
  } else {
    log->error("the settings file cannot be read: code {}; it was moved aside as {}", read.error(),
               aside.filename().string());
  }
}

std::optional<SettingsValue> LiveLibraryPreferences::value(std::string_view key) const {
  const std::lock_guard lock(entriesLock_);
  const auto found = entries_->members.find(key);
  if (found == entries_->members.end()) return std::nullopt;
  return StoredSettingsValue::fromJson(found->second);
}

void LiveLibraryPreferences::set(std::optional<SettingsValue> value, std::string_view key) {
  const std::lock_guard writing(writingLock_);
  std::optional<std::string> text;
  {
    const std::lock_guard lock(entriesLock_);
    if (value) {
      entries_->members.insert_or_assign(std::string(key), StoredSettingsValue::toJson(*value));
    } else if (const auto found = entries_->members.find(key); found != entries_->members.end()) {
      entries_->members.erase(found);
    } else {
      // Removing a key that is not there changes nothing, so the file is not written.
      return;
    }
    // Built from all members, so those of kinds this program does not know survive a save.
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [name, member] : entries_->members) object[name] = member;
    // If the dump fails, text stays empty and the file keeps its old content, while memory already
    // holds the change.
    if (auto dumped = Json::dump(object, {.pretty = true})) text = std::move(*dumped) + "\n";
  }
  if (!mayWrite_) return;
  if (!text || !write(*text)) {
    QuorvelCore::logger(ProductServicesModule::logCategory)->error("the settings were not saved");
  }
}

bool LiveLibraryPreferences::write(const std::string& text) const {
  const auto log = QuorvelCore::logger(ProductServicesModule::logCategory);
  const std::filesystem::path folder = file_.parent_path();
  if (const auto made = calls_.makeFolders(folder, 0700); !made) {
    log->error("the settings folder cannot be made: code {}", made.error());
    return false;
  }
  // A working file in the same folder lets the rename replace the settings in one step: a reader
  // sees the old file or the new one, not a part.
  const std::filesystem::path working = folder / ("." + file_.filename().string() + "-" + Uuid::random().text());
  const auto fail = [&](std::string_view step, int code) {
    log->error("writing the settings failed at {}: code {}", step, code);
    (void)calls_.unlink(working);
    return false;
  };
  auto created = calls_.createExclusive(working, 0600);
  if (!created) return fail("create", created.error());
  if (const auto wrote = created->writeAll(text); !wrote) return fail("write", wrote.error());
  if (const auto closed = created->close(); !closed) return fail("close", closed.error());
  // Synced before the rename, so that a crash cannot leave the settings name on content that never
  // reached the disk.
  if (const auto synced = calls_.syncFile(working); !synced) return fail("sync", synced.error());
  if (const auto renamed = calls_.rename(working, file_); !renamed) return fail("rename", renamed.error());
  // The new file is already in place here, so a failed folder sync is logged and the write still
  // counts as done.
  if (const auto synced = calls_.syncFolder(folder); !synced) {
    log->error("the settings folder was not flushed: code {}", synced.error());
  }
  return true;
}

}  // namespace quorvel
