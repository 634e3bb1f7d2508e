#pragma once
// What an application's desktop entry says of it, read as data only: its id, its name and the window
// class it starts with. Nothing it names is run or followed.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct DesktopEntry {
  // Larger entries are not read.
  static constexpr std::size_t maximumBytes = 64 * 1024;

  // "org.example.Player" for <applications folder>/org/example.Player.desktop read as "org-example.Player".
  std::string id;
  std::filesystem::path file;
  std::optional<std::string> name{};
  std::optional<std::string> startupWindowClass{};

  // The [Desktop Entry] group of the text; nothing when it has none.
  static std::optional<DesktopEntry> parse(std::string_view text, std::string id, std::filesystem::path file);
  // The entry file itself; nothing for a link, a non-regular or oversized file, or one without the group.
  static std::optional<DesktopEntry> read(const std::filesystem::path& file, std::string id);

  // The application folders of the data directories, most important first.
  static std::vector<std::filesystem::path> applicationFolders();
  // The entry with that id in the first folder that has one.
  static std::optional<DesktopEntry> find(std::string_view id);
  // The entry that starts windows of that class (StartupWMClass), else whose id is the class, letter
  // case ignored.
  static std::optional<DesktopEntry> forWindowClass(std::string_view windowClass);
};

}  // namespace quorvel
