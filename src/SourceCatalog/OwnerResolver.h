#pragma once
// Groups the sound server's process objects by the application that owns them: the process itself
// when it is a desktop application, else an application among its ancestors, the application folder
// that holds its executable, the application whose identifier its own extends, or the host of a web
// content helper. What belongs to none stands as a source of its own. Keeps nothing between calls and
// never fails; every fact comes from the provider, so made-up processes resolve like real ones.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AudioHardware/AudioProcessInfo.h"
#include "SourceCatalog/AudioSource.h"
#include "SourceCatalog/ProcessInfoProviding.h"

namespace quorvel {

struct Owner {
  std::string key;
  std::int32_t pid = 0;
  std::optional<std::string> bundleID{};
  std::string displayName;
  std::optional<std::filesystem::path> bundleURL{};
  AudioSourceKind kind = AudioSourceKind::process;

  bool operator==(const Owner&) const = default;
};

class OwnerResolver {
 public:
  // Ancestors examined per process object.
  static constexpr int ancestorLimit = 8;
  // Identifiers of web content helpers begin with this.
  static constexpr std::string_view webContentHelperPrefix = "org.webkit.WebKit.";
  // The kernel keeps this many bytes of a command name; a name that long may be cut.
  static constexpr std::size_t commandNameLimit = 15;

  explicit OwnerResolver(const ProcessInfoProviding& provider) : provider_(&provider) {}

  // One source per owner, ordered by name (ignoring case, then exactly), owner PID and id.
  std::vector<AudioSource> resolve(const std::vector<AudioProcessInfo>& processes) const;

  // The outermost folder of the path whose name ends in ".app" (and is more than that).
  static std::optional<std::filesystem::path> enclosingBundle(const std::filesystem::path& executable);
  // Whether `path` lies inside (or is) `folder`; a leading "/private" is ignored on both.
  static bool liesInside(std::string_view path, std::string_view folder);
  // Whether `word` occurs in `text` with no letter or number right before or after it.
  static bool containsWholeWord(std::string_view text, std::string_view word);

 private:
  struct Index;
  Owner ownerOf(const AudioProcessInfo& process, const Index& index) const;
  std::string plainName(std::int32_t pid, const std::optional<std::string>& bundleID,
                        const std::optional<RunningAppInfo>& own, const std::optional<std::string>& executable) const;

  const ProcessInfoProviding* provider_;
};

}  // namespace quorvel
