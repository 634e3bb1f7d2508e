/*
 * Finds the home Trash from the environment, with the password database as a substitute for HOME,
 * and tells from a path's spelling alone whether it lies in a Trash folder.
 */
#include "Library/TrashLocation.h"

#include "Library/StandardizedPath.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace quorvel::TrashLocation {
namespace {

std::filesystem::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    // pw_dir points into buffer; the returned path takes its own copy before buffer is freed.
    return found->pw_dir;
  }
  return "/";
}

bool isVolumeTrashName(const std::string& name) {
  constexpr std::string_view perUser = ".Trash-";
  if (name == ".Trash") return true;
  // At least one digit has to follow the prefix: ".Trash-1000" matches, ".Trash-" and ".Trash-10a"
  // do not.
  if (!name.starts_with(perUser) || name.size() == perUser.size()) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(perUser.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::filesystem::path homeTrash() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const std::filesystem::path base =
      dataHome != nullptr && *dataHome == '/' ? std::filesystem::path(dataHome) : homeFolder() / ".local/share";
  return base / "Trash";
}

bool contains(const std::filesystem::path& path, const std::filesystem::path& homeTrash) {
  const std::filesystem::path standard = standardizedPath(path);
  // Looks at components of any depth, the last included, so a Trash folder itself counts as
  // inside.
  for (const auto& component : standard) {
    if (isVolumeTrashName(component.native())) return true;
  }
  const std::filesystem::path trash = standardizedPath(homeTrash);
  // An empty Trash path would be a prefix of every path and make the answer always true.
  if (trash.empty()) return false;
  // Component by component, so that ".../Trash2" is not taken for ".../Trash".
  return std::mismatch(trash.begin(), trash.end(), standard.begin(), standard.end()).first == trash.end();
}

}  // namespace quorvel::TrashLocation
