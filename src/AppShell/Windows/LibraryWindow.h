#pragma once
// The library window: its model and thumbnails, made at their first use and joined to the markup
// editor, the export window and the capture bar's shortcut; the window itself, made when it is first
// shown, with the capture, Recording and Help menus and the application's keys in its bar; and the
// new calendar day it is told of. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "QuorvelCore/Concurrency/Observers.h"

class QMenu;
class QWidget;

namespace quorvel {

class ApplicationKeys;
class CaptureWindows;
class DayChangeTimer;
class ShellExportWindow;
class JoinedLibraryWindow;
class LibraryWindowView;
class ShellMarkupEditor;
class ShellServices;
struct SearchHit;

class LibraryWindow {
 public:
  // What the window's bar carries beside the library's own menus, asked when the window is made.
  struct Menus {
    std::function<QMenu*(QWidget*)> capture;
    std::function<QMenu*(QWidget*)> recording;
    std::function<QMenu*(QWidget*)> help;
    std::function<ApplicationKeys&()> keys;
  };

  // The window's size when it first opens, and the least it can be made, in points.
  static constexpr int width = 900;
  static constexpr int height = 640;
  static constexpr int minimumWidth = 760;
  static constexpr int minimumHeight = 460;

  // Annotate opens the markup editor and Export the export window; the empty library names the capture
  // shortcut in force.
  LibraryWindow(ShellServices& services, ShellMarkupEditor& editor, ShellExportWindow& exports, CaptureWindows& capture,
                Menus menus);
  ~LibraryWindow();
  LibraryWindow(const LibraryWindow&) = delete;
  LibraryWindow& operator=(const LibraryWindow&) = delete;

  // The window's model and thumbnails, made at the first call; the search panel shares the thumbnails.
  JoinedLibraryWindow& getParts();

  // The launch's step: the library opens and the window's model follows it.
  void start();
  // From the launch on: the window's model is told when a new calendar day begins.
  void followDays();
  // Makes the window when it is missing and brings it forward.
  void show();
  // Shows the window on the item of a search hit.
  void open(const SearchHit& hit);
  // Closes every top-level window that belongs to the library window, shown or not.
  static void closeAll();

  void close();
  void stopFollowingDays();

 private:
  void makeView();

  ShellServices& services_;
  ShellMarkupEditor& editor_;
  ShellExportWindow& exports_;
  CaptureWindows& capture_;
  Menus menus_;
  std::shared_ptr<JoinedLibraryWindow> parts_;
  std::unique_ptr<LibraryWindowView> view_;
  std::unique_ptr<DayChangeTimer> dayChange_;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
