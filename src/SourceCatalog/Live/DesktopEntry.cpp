/*
 * Finds desktop entries on disk and extracts the few values the program uses. The environment
 * gives an ordered list of data folders, each of whose "applications" folders is walked to a
 * limited depth. The walk derives an id from each file's place in the tree; a lookup then compares
 * ids or reads the file and parses its text. Nothing is kept between calls, so each lookup walks
 * the folders again and sees their present state.
 */
#include "SourceCatalog/Live/DesktopEntry.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "QuorvelCore/Files/BoundedFileRead.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {
namespace {

constexpr std::string_view desktopEntryGroup = "[Desktop Entry]";
// Folders searched below each applications folder, so that a planted tree cannot make a search long.
constexpr int desktopEntryDepth = 3;

std::string_view trimmedLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

// The user's own folder comes first, so its entries win over system ones. Relative paths are
// skipped, since they would depend on the working directory: "/a::rel:/b" in XDG_DATA_DIRS yields
// "/a" and "/b". An unset or empty list falls back to the two standard folders.
std::vector<std::string> desktopDataFolders() {
  std::vector<std::string> folders;
  const char* home = std::getenv("XDG_DATA_HOME");
  if (home != nullptr && *home == '/') {
    folders.emplace_back(home);
  } else if (const char* user = std::getenv("HOME"); user != nullptr && *user == '/') {
    folders.push_back(std::string(user) + "/.local/share");
  }
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string_view list = dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share";
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const std::string_view folder = list.substr(0, colon);
    if (folder.starts_with('/')) folders.emplace_back(folder);
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return folders;
}

// Visits every entry below the folder until `visit` returns true.
template <class Visit>
bool eachDesktopEntry(const std::filesystem::path& folder, Visit visit) {
  // A missing or unreadable folder sets `error`, which skips the loop and counts as nothing found.
  std::error_code error;
  std::filesystem::recursive_directory_iterator walk(folder, std::filesystem::directory_options::none, error);
  for (; !error && walk != std::filesystem::recursive_directory_iterator(); walk.increment(error)) {
    // Entries directly in the folder have depth 0, so files up to three folders down are still
    // visited.
    if (walk.depth() >= desktopEntryDepth) walk.disable_recursion_pending();
    // is_regular_file() follows links and would accept a link to a file, hence the separate link
    // test.
    if (walk->path().extension() != ".desktop" || !walk->is_regular_file(error) || walk->is_symlink(error)) continue;
    // The id is the path below the folder with "-" for "/": "kde/viewer.desktop" becomes
    // "kde-viewer".
    std::string id = walk->path().lexically_relative(folder).replace_extension().string();
    std::ranges::replace(id, '/', '-');
    if (visit(walk->path(), std::move(id))) return true;
  }
  return false;
}

}  // namespace

// Any other group header, such as "[Desktop Action new]", switches collecting off until the wanted
// group appears again. Keys are compared whole, so a translated "Name[de]" is passed over, and the
// first non-empty value of a key wins.
std::optional<DesktopEntry> DesktopEntry::parse(std::string_view text, std::string id, std::filesystem::path file) {
  DesktopEntry entry{std::move(id), std::move(file)};
  bool inGroup = false;
  bool sawGroup = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmedLine(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      inGroup = line == desktopEntryGroup;
      sawGroup = sawGroup || inGroup;
      continue;
    }
    if (!inGroup) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = trimmedLine(line.substr(0, equals));
    const std::string value = UnicodeText::repairedUtf8(trimmedLine(line.substr(equals + 1)));
    if (value.empty()) continue;
    if (key == "Name" && !entry.name) entry.name = value;
    if (key == "StartupWMClass" && !entry.startupWindowClass) entry.startupWindowClass = value;
  }
  if (!sawGroup) return std::nullopt;
  return entry;
}

std::optional<DesktopEntry> DesktopEntry::read(const std::filesystem::path& file, std::string id) {
  const auto text = BoundedFileRead::wholeFile(file, maximumBytes);
  if (!text) return std::nullopt;
  return parse(*text, std::move(id), file);
}

std::vector<std::filesystem::path> DesktopEntry::applicationFolders() {
  std::vector<std::filesystem::path> folders;
  for (const std::string& data : desktopDataFolders()) folders.push_back(std::filesystem::path(data) / "applications");
  return folders;
}

std::optional<DesktopEntry> DesktopEntry::find(std::string_view id) {
  std::optional<DesktopEntry> found;
  for (const std::filesystem::path& folder : applicationFolders()) {
    eachDesktopEntry(folder, [&](const std::filesystem::path& file, std::string entryID) {
      if (entryID != id) return false;
      // An unreadable match leaves `found` empty, so the search goes on, if need be into the next
      // folder.
      found = read(file, std::move(entryID));
      return found.has_value();
    });
    if (found) return found;
  }
  return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntry::forWindowClass(std::string_view windowClass) {
  if (windowClass.empty()) return std::nullopt;
  const std::string wanted = UnicodeText::lowerCased(windowClass);
  // Outlives the folder loop on purpose: an id match is only the fallback, so a StartupWMClass
  // match in a later folder beats an id match in an earlier one.
  std::optional<DesktopEntry> byID;
  for (const std::filesystem::path& folder : applicationFolders()) {
    std::optional<DesktopEntry> byClass;
    eachDesktopEntry(folder, [&](const std::filesystem::path& file, std::string entryID) {
      // Compared before the id is moved into read().
      const bool idMatches = UnicodeText::lowerCased(entryID) == wanted;
      auto entry = read(file, std::move(entryID));
      if (!entry) return false;
      if (entry->startupWindowClass && UnicodeText::lowerCased(*entry->startupWindowClass) == wanted) {
        byClass = std::move(entry);
        return true;
      }
      if (idMatches && !byID) byID = std::move(entry);
      return false;
    });
    if (byClass) return byClass;
  }
  return byID;
}

}  // namespace quorvel
