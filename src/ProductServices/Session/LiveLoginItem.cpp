/*
 * Registers, removes and reads the autostart entry that opens the program at login. The entry's
 * path is worked out from the environment at each call, so status, registerItem and unregisterItem
 * meet only at the file and keep no state between them. Registering composes the whole text,
 * writes it to a working file beside the entry and renames that over the old one. Reading scans
 * whatever entry is there for the mark that turns it off.
 */
#include "ProductServices/Session/LiveLoginItem.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "ProductServices/Session/LiveLaunchEvent.h"
#include "QuorvelCore/Files/FileSystemCalls.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {
namespace {

// Far beyond any desktop entry; a bigger file there is not read as a whole.
constexpr std::size_t loginEntryMaxBytes = 1 << 20;

// The escapes of a desktop entry's string values, applied after the Exec quoting.
std::string loginEntryStringValue(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      // A reader undoes this layer before the Exec quoting, so backslashes from the quoting are
      // doubled here: a path with a\b is quoted as a\\b and stands in the file as a\\\\b.
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\r':
        escaped += "\\r";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string_view loginEntryTrimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // The carriage return is dropped at the end only, so lines ending in CRLF compare like plain
  // ones.
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Whether the [Desktop Entry] group says `Hidden=true`, which the desktop reads as "deleted".
bool loginEntryHidden(const std::string& text) {
  bool inMainGroup = false;
  std::size_t start = 0;
  while (start <= text.size()) {
    // The last line may lack a newline: find then gives npos, min turns that into the size, and
    // start becomes size + 1, which ends the loop.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = loginEntryTrimmed(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.starts_with('[')) {
      // Another group header ends the main group, so a Hidden key under a desktop action does not
      // count.
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    const auto equals = line.find('=');
    if (!inMainGroup || equals == std::string_view::npos) continue;
    if (loginEntryTrimmed(line.substr(0, equals)) == "Hidden" && loginEntryTrimmed(line.substr(equals + 1)) == "true")
      return true;
  }
  return false;
}

std::filesystem::path loginConfigHome() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') return config;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "") / ".config";
}

}  // namespace

LiveLoginItem::LiveLoginItem(ProductIdentity identity, std::filesystem::path executable)
    : identity_(std::move(identity)), executable_(std::move(executable)) {}

std::filesystem::path LiveLoginItem::runningExecutable() {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path("/proc/self/exe") : resolved;
}

std::filesystem::path LiveLoginItem::entryFile() const {
  return loginConfigHome() / "autostart" / (identity_.bundleID + ".desktop");
}

std::string LiveLoginItem::execValue(const std::filesystem::path& executable) {
  // libgomp reads its thread limit as it loads, before any code of ours runs; the launcher and the
  // application's own desktop entry set it the same way.
  std::string quoted = "env OMP_THREAD_LIMIT=1 \"";
  for (const char c : executable.string()) {
    // These four keep a special meaning inside the double quotes and need a backslash there.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
    // Field codes start with "%"; a literal one is written twice.
    if (c == '%') quoted += '%';
  }
  quoted += "\" ";
  quoted += LiveLaunchEvent::loginSwitch;
  return loginEntryStringValue(quoted);
}

LoginItemStatus LiveLoginItem::status() const {
  std::ifstream entry(entryFile(), std::ios::binary);
  if (!entry) return LoginItemStatus::off;
  std::string text;
  text.resize(loginEntryMaxBytes);
  entry.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(entry.gcount()));
  // A file shorter than the buffer sets the eof and fail bits but not bad, and gcount has already
  // given the true length. Only a real read error lands here.
  if (entry.bad()) return LoginItemStatus::off;
  return loginEntryHidden(text) ? LoginItemStatus::off : LoginItemStatus::on;
}

Expected<void, LoginItemError> LiveLoginItem::registerItem() {
  const FileSystemCalls& calls = FileSystemCalls::live();
  const std::filesystem::path file = entryFile();
  const std::filesystem::path folder = file.parent_path();
  if (const auto made = calls.makeFolders(folder, 0755); !made) return unexpected(LoginItemError::failed(made.error()));
  const std::string text = "[Desktop Entry]\nType=Application\nName=" + loginEntryStringValue(identity_.name) +
                           "\nExec=" + execValue(executable_) + "\nTerminal=false\n";
  // In the same folder, so that the rename stays within one file system. The name does not end in
  // .desktop, so a leftover is not taken for an autostart entry, and the random part keeps two
  // registrations apart.
  const std::filesystem::path working = folder / ("." + file.filename().string() + "-" + Uuid::random().text());
  const auto fail = [&](int code) {
    (void)calls.unlink(working);
    return unexpected(LoginItemError::failed(code));
  };
  auto created = calls.createExclusive(working, 0644);
  if (!created) return fail(created.error());
  if (const auto wrote = created->writeAll(text); !wrote) return fail(wrote.error());
  if (const auto closed = created->close(); !closed) return fail(closed.error());
  // The content must reach the disk before the rename, or a crash could leave the entry's name on
  // an empty file. The folder sync afterwards may fail unnoticed, since the entry is in place by
  // then.
  if (const auto synced = calls.syncFile(working); !synced) return fail(synced.error());
  if (const auto renamed = calls.rename(working, file); !renamed) return fail(renamed.error());
  (void)calls.syncFolder(folder);
  return {};
}

Expected<void, LoginItemError> LiveLoginItem::unregisterItem() {
  const auto removed = FileSystemCalls::live().unlink(entryFile());
  // An entry that is already gone is the state asked for, so ENOENT counts as success.
  if (!removed && removed.error() != ENOENT) return unexpected(LoginItemError::failed(removed.error()));
  return {};
}

}  // namespace quorvel
