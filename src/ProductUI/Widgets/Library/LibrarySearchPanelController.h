#pragma once
// Puts the floating search panel on screen and takes it off as the search panel model says: made
// ahead of time, placed anew on the display under the pointer at every opening, the keyboard in its
// field, hidden again on Escape or when another window takes the keyboard, and timed from the key press
// to being on screen (one log line per press).
#include <functional>
#include <memory>
#include <optional>

#include <QPoint>
#include <QPointer>
#include <QRect>

#include "ProductUI/Models/Search/LibrarySearchPanelModel.h"
#include "ProductUI/Models/Texts/Calendar.h"
#include "ProductUI/Thumbnails/LibraryThumbnailCache.h"

class QImage;
class QWidget;

namespace quorvel {

class LibrarySearchPanel;
class LibrarySearchPanelView;

class LibrarySearchPanelController {
 public:
  // How the panel goes on and off screen.
  struct Presenting {
    std::function<void(QWidget&)> show;
    std::function<void(QWidget&)> hide;
    std::function<QPoint()> pointerLocation;

    // Shows the panel as the key window over the application in front.
    static Presenting onScreen();
    // Keeps the panel off screen; `draws` renders its content into `drawn` at every show.
    static Presenting offscreen(QPoint pointer, std::shared_ptr<QImage> drawn = nullptr);
  };

  struct Presentation {
    double milliseconds = 0;
    bool madeWindow = false;
    bool operator==(const Presentation&) const = default;
  };

  static constexpr double presentationBudget = 100;

  // `usableFrame` gives the usable area of the display under a point, empty without one; `uptime` the
  // clock of the key presses' times, in seconds.
  LibrarySearchPanelController(Executor& mainExecutor, std::shared_ptr<LibrarySearchPanelModel> model,
                               std::shared_ptr<LibraryThumbnailCache> thumbnails, Presenting presenting,
                               std::function<QRect(QPoint)> usableFrame, Calendar calendar,
                               std::function<double()> uptime);
  ~LibrarySearchPanelController();
  LibrarySearchPanelController(const LibrarySearchPanelController&) = delete;
  LibrarySearchPanelController& operator=(const LibrarySearchPanelController&) = delete;

  // Follows the model from now on.
  void start();
  // Makes the window before the first press needs it.
  void prepare();

  bool isShown() const { return isShown_; }
  bool hasWindow() const { return panel_ != nullptr; }
  const std::optional<Presentation>& lastPresentation() const { return lastPresentation_; }
  std::optional<QRect> frame() const;
  bool fieldHasKeys() const;
  LibrarySearchPanelView* content() const { return content_; }

  // The panel's place for its size in the usable area: centred, its top a fifth of the height down but
  // leaving 336 below it where it can, kept inside.
  static QRect placement(QSizeF fitting, const QRect& usable);

 private:
  void sync();
  void present();
  void makePanel();
  void followSize(QSize size);
  void time(bool madeWindow);

  Executor& main_;
  std::shared_ptr<LibrarySearchPanelModel> model_;
  std::shared_ptr<LibraryThumbnailCache> thumbnails_;
  Presenting presenting_;
  std::function<QRect(QPoint)> usableFrame_;
  Calendar calendar_;
  std::function<double()> uptime_;
  std::unique_ptr<LibrarySearchPanel> panel_;
  LibrarySearchPanelView* content_ = nullptr;
  std::optional<double> timedStart_;
  bool isShown_ = false;
  std::optional<Presentation> lastPresentation_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
