/*
 * Builds the shell script that reopens the application, the argument list that carries it, and the
 * check that the executable on disk is the expected one. The script text is the same for every
 * launch; what varies travels in the arguments, so a path with spaces or quotes needs no escaping.
 */
#include "QuorvelCore/Desktop/RelaunchHelper.h"

#include "QuorvelCore/Product/ProductIdentity.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::RelaunchHelper {
namespace {

constexpr std::string_view infoFileName = "Info.json";
constexpr std::string_view identifierKey = "BundleIdentifier";
// An information file is a few lines; anything larger is not ours.
constexpr off_t maximumInfoBytes = 64 * 1024;

// kill -0 sends no signal and only tests that the process exists. With openAttempts at 5, the
// fifth failure brings n to 5 and ends the script with 1, after four pauses of a second.
std::string buildScript() {
  const std::string lines[] = {
      R"(read -r go || exit 0)",
      R"([ "$go" = go ] || exit 0)",
      R"(i=0)",
      R"(while /bin/kill -0 "$1" 2>/dev/null; do [ "$i" -ge "$4" ] && exit 1; /bin/sleep 0.1; i=$((i+1)); done)",
      R"(/bin/sleep 0.3)",
      R"(n=0)",
      R"(until "$3" "$2" >/dev/null 2>&1; do n=$((n+1)); [ "$n" -ge )" + std::to_string(openAttempts) +
          R"( ] && exit 1; /bin/sleep 1; done)",
      R"(exit 0)",
  };
  std::string result;
  for (const auto& line : lines) {
    if (!result.empty()) result += '\n';
    result += line;
  }
  return result;
}

bool isExecutableFile(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Non-blocking, so that a pipe put in the file's place cannot hold the caller.
std::optional<std::string> readSmallFile(const std::filesystem::path& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return std::nullopt;
  std::optional<std::string> contents;
  struct stat status {};
  // Asked of the open descriptor, so the type and size belong to the file being read even if the
  // path is replaced meanwhile.
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= maximumInfoBytes) {
    std::string buffer(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t filled = 0;
    // A read may give fewer bytes than asked for. If the file ends early or a read fails, filled
    // stays short and nothing is returned.
    while (filled < buffer.size()) {
      const ssize_t count = ::read(descriptor, buffer.data() + filled, buffer.size() - filled);
      if (count <= 0) break;
      filled += static_cast<std::size_t>(count);
    }
    if (filled == buffer.size()) contents = std::move(buffer);
  }
  ::close(descriptor);
  return contents;
}

}  // namespace

const std::string& script() {
  static const std::string text = buildScript();
  return text;
}

std::vector<std::string> arguments(std::int32_t pid, std::string_view bundlePath, std::string_view opener,
                                   std::int64_t exitBudget) {
  // The shell takes the first word after the script as $0, so without the name the process id
  // would no longer be $1.
  return {"-c",
          script(),
          ProductIdentity::current().slug() + "-restart",
          std::to_string(pid),
          std::string(bundlePath),
          std::string(opener),
          std::to_string(exitBudget)};
}

bool bundleIsInPlace(const std::filesystem::path& executable, const std::optional<std::string>& identifier) {
  if (!identifier || !executable.is_absolute() || !isExecutableFile(executable)) return false;
  const auto contents = readSmallFile(executable.parent_path() / infoFileName);
  if (!contents) return false;
  // With exceptions turned off, malformed text gives a discarded value, which the object test
  // below refuses.
  const auto info = nlohmann::json::parse(*contents, nullptr, false);
  if (!info.is_object()) return false;
  const auto entry = info.find(identifierKey);
  return entry != info.end() && entry->is_string() && entry->get_ref<const std::string&>() == *identifier;
}

}  // namespace quorvel::RelaunchHelper
