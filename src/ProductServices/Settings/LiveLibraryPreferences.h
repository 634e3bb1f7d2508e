#pragma once
// The person's settings in one readable JSON file, $XDG_CONFIG_HOME/<slug>/settings.json: one member
// per key, its value written as StoredSettingsValue keeps it. The file is read once, when the store is
// made; every change rewrites it whole through a new file that replaces the old one, so that a crash
// leaves either the old or the new settings, never a cut file. Members this version cannot read stay
// in the file as they were.
//
// A file that cannot be read as settings (cut, corrupt, not an object, not a regular file) is moved
// aside as "settings.json.unreadable-<time>" and the store starts empty, so that nothing the person
// had is destroyed by the first change.
//
// Safe to share between threads: reads take a lock around the map only, changes are written one at a
// time in the order they were made.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "QuorvelCore/Files/FileSystemCalls.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/Settings/SettingsStorage.h"

namespace quorvel {

class LiveLibraryPreferences final : public SettingsStorage {
 public:
  explicit LiveLibraryPreferences(std::filesystem::path file, const FileSystemCalls& calls = FileSystemCalls::live());
  ~LiveLibraryPreferences() override;

  // $XDG_CONFIG_HOME/<slug>/settings.json; ~/.config when the variable is unset, empty or relative.
  static std::filesystem::path standardFile(const ProductIdentity& identity);

  std::optional<SettingsValue> value(std::string_view key) const override;
  // A failed write is logged; the value stays in force for this run.
  void set(std::optional<SettingsValue> value, std::string_view key) override;

 private:
  struct Entries;

  void load();
  bool write(const std::string& text) const;

  const std::filesystem::path file_;
  const FileSystemCalls& calls_;
  mutable std::mutex entriesLock_;
  std::unique_ptr<Entries> entries_;
  // Held across a change and its write, so that the file sees the changes in order.
  std::mutex writingLock_;
  // An unreadable file that could not be moved aside is never replaced.
  bool mayWrite_ = true;
};

}  // namespace quorvel
