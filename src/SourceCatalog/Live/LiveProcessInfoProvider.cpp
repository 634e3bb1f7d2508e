/*
 * Answers questions about processes by reading /proc at the moment of asking, and about
 * applications by joining the window list with desktop entries. An application record starts from
 * a window owner, takes its identifier and name from the matching entry, and its folder from the
 * process's executable. The owner resolver uses these records to decide which application a
 * sounding process belongs to, so a folder set too widely here would claim foreign processes
 * there.
 */
#include "SourceCatalog/Live/LiveProcessInfoProvider.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>

#include "QuorvelCore/Files/BoundedFileRead.h"
#include "QuorvelCore/Text/UnicodeText.h"
#include "SourceCatalog/Live/DesktopEntry.h"

namespace quorvel {
namespace {

// /proc/<pid>/stat is one line; its command name alone may hold 64 bytes.
constexpr std::size_t procStatBytes = 4096;

std::filesystem::path procFile(std::int32_t pid, const char* name) {
  return std::filesystem::path("/proc") / std::to_string(pid) / name;
}

}  // namespace

// Normalising keeps a trailing slash, so "/usr/bin/" is matched through the second comparison,
// against the folder joined with an empty name.
bool LiveProcessInfoProvider::isSharedProgramFolder(const std::filesystem::path& folder) {
  static const std::array<std::filesystem::path, 8> shared = {
      "/bin", "/sbin", "/usr/bin", "/usr/sbin", "/usr/games", "/usr/local/bin", "/usr/local/sbin", "/usr/libexec"};
  const std::filesystem::path normal = folder.lexically_normal();
  for (const auto& each : shared) {
    if (normal == each || normal == each / "") return true;
  }
  return false;
}

LiveProcessInfoProvider::LiveProcessInfoProvider(WindowOwners windowOwners) : windowOwners_(std::move(windowOwners)) {}

std::optional<std::int32_t> LiveProcessInfoProvider::parentPID(std::int32_t pid) const {
  if (pid < 1) return std::nullopt;
  const auto stat = BoundedFileRead::wholeFile(procFile(pid, "stat"), procStatBytes);
  if (!stat) return std::nullopt;
  // The command name may hold ")" itself; the fields go on after the last one: " S <ppid> ...".
  const std::size_t close = stat->rfind(')');
  if (close == std::string::npos || close + 4 >= stat->size()) return std::nullopt;
  // Four characters on from the ")" lies the parent PID: in "42 (tool) S 7 42" the ")" is at 8 and
  // the "7" at 12. Parsing stops at the blank after it.
  const char* first = stat->data() + close + 4;
  const char* last = stat->data() + stat->size();
  std::int32_t parent = 0;
  const auto [end, error] = std::from_chars(first, last, parent);
  if (error != std::errc() || end == first) return std::nullopt;
  return parent;
}

std::optional<std::string> LiveProcessInfoProvider::executablePath(std::int32_t pid) const {
  if (pid < 1) return std::nullopt;
  std::array<char, PATH_MAX> buffer{};
  // readlink() writes no terminating zero, so the text is built from the returned length; -1 for a
  // failure is caught by the same test as an empty result.
  const ssize_t length = ::readlink(procFile(pid, "exe").c_str(), buffer.data(), buffer.size());
  if (length < 1) return std::nullopt;
  return UnicodeText::repairedUtf8(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
}

std::optional<std::string> LiveProcessInfoProvider::commandName(std::int32_t pid) const {
  if (pid < 1) return std::nullopt;
  auto comm = BoundedFileRead::wholeFile(procFile(pid, "comm"), 256);
  if (!comm) return std::nullopt;
  if (!comm->empty() && comm->back() == '\n') comm->pop_back();
  if (comm->empty()) return std::nullopt;
  return UnicodeText::repairedUtf8(*comm);
}

// The application id is tried before the window class, being the more exact of the two. Without an
// entry the bare application id still serves as identifier, but a window class never does; it only
// stands in for a missing name.
RunningAppInfo LiveProcessInfoProvider::application(const DesktopWindowOwner& owner) const {
  RunningAppInfo app;
  app.pid = owner.pid;
  app.isRegular = true;
  std::optional<DesktopEntry> entry;
  if (owner.applicationID) entry = DesktopEntry::find(*owner.applicationID);
  if (!entry && owner.windowClass) entry = DesktopEntry::forWindowClass(*owner.windowClass);
  if (entry) {
    app.bundleID = entry->id;
    app.localizedName = entry->name;
  } else if (owner.applicationID) {
    app.bundleID = owner.applicationID;
  }
  if (!app.localizedName) app.localizedName = owner.windowClass;
  if (const auto executable = executablePath(owner.pid)) {
    app.executableURL = std::filesystem::path(*executable);
    const std::filesystem::path folder = app.executableURL->parent_path();
    // The resolver takes a child process for part of the application when its executable lies in
    // this folder. "/opt/player/player" gives "/opt/player"; "/usr/bin/player" gives none, or the
    // application would claim its child processes that run any program from /usr/bin.
    if (!folder.empty() && !isSharedProgramFolder(folder)) app.bundleURL = folder;
  }
  return app;
}

std::optional<RunningAppInfo> LiveProcessInfoProvider::runningApplication(std::int32_t pid) const {
  if (pid < 1 || !windowOwners_) return std::nullopt;
  for (const DesktopWindowOwner& owner : windowOwners_()) {
    if (owner.pid == pid) return application(owner);
  }
  return std::nullopt;
}

std::vector<RunningAppInfo> LiveProcessInfoProvider::regularApplications() const {
  std::vector<RunningAppInfo> apps;
  if (!windowOwners_) return apps;
  for (const DesktopWindowOwner& owner : windowOwners_()) {
    if (owner.pid < 1) continue;
    // A process with several windows appears once, described by its first window, the one
    // runningApplication() picks too. Testing before application() also spares repeated searches
    // for entries.
    const bool known = std::ranges::any_of(apps, [&](const RunningAppInfo& app) { return app.pid == owner.pid; });
    if (!known) apps.push_back(application(owner));
  }
  return apps;
}

std::optional<BundleInfo> LiveProcessInfoProvider::bundleInfo(const std::filesystem::path& url) const {
  if (url.extension() != ".desktop") return std::nullopt;
  const auto entry = DesktopEntry::read(url, url.stem().string());
  if (!entry) return std::nullopt;
  return BundleInfo{url, entry->id, entry->name};
}

}  // namespace quorvel
