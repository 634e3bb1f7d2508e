#pragma once
// Process facts from /proc, applications from the desktop: a regular application is a process that
// owns a mapped normal top-level window; its identifier is its desktop-file id and its name that
// entry's Name. Nothing is cached and no question fails: an ended process, another user's process or
// a missing entry is nothing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SourceCatalog/ProcessInfoProviding.h"

namespace quorvel {

// One owner of a mapped normal top-level window, as the window list tells it.
struct DesktopWindowOwner {
  std::int32_t pid = 0;
  // The toolkit's application id, when the window carries one.
  std::optional<std::string> applicationID{};
  // The class half of WM_CLASS.
  std::optional<std::string> windowClass{};

  bool operator==(const DesktopWindowOwner&) const = default;
};

class LiveProcessInfoProvider final : public ProcessInfoProviding {
 public:
  using WindowOwners = std::function<std::vector<DesktopWindowOwner>()>;

  // Folders that hold many programs' executables, which make no application folder.
  static bool isSharedProgramFolder(const std::filesystem::path& folder);

  // Without `windowOwners` no process counts as a regular application.
  explicit LiveProcessInfoProvider(WindowOwners windowOwners = {});

  std::optional<std::int32_t> parentPID(std::int32_t pid) const override;
  std::optional<std::string> executablePath(std::int32_t pid) const override;
  std::optional<std::string> commandName(std::int32_t pid) const override;
  std::optional<RunningAppInfo> runningApplication(std::int32_t pid) const override;
  std::vector<RunningAppInfo> regularApplications() const override;
  // The desktop entry at `url`: its id and Name.
  std::optional<BundleInfo> bundleInfo(const std::filesystem::path& url) const override;

 private:
  RunningAppInfo application(const DesktopWindowOwner& owner) const;

  WindowOwners windowOwners_;
};

}  // namespace quorvel
