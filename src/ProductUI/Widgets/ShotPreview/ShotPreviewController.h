#pragma once
// Puts the shot preview model on the screen: it follows the model's shot and makes, fills, sizes,
// places, orders in and orders out one floating panel, made at the first shot and kept for the run.
// The model decides when a shot shows and goes; the controller has no states of its own beyond
// whether its panel is up.
//
// A shot's picture and drag file are made off the main thread and applied on the main executor only
// when no later shot or dismissal came meanwhile: whatever order loads finish in, only the newest shot
// shows, and a shot dismissed before its picture is ready never appears. A new panel stands 16 points
// in from the bottom-right corner of the usable area of the display under the pointer; a panel on
// screen that gets another shot keeps its right and bottom edges. Coordinates are Qt's global ones.
#include <QImage>
#include <QPointer>
#include <QRect>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CaptureBar/Shots/ShotPreviewModel.h"
#include "ProductUI/Widgets/CaptureBar/CaptureWindowing.h"

namespace quorvel {

class MarkupShotHandOff;
class ShotPreviewPanel;
class ShotPreviewView;

class ShotPreviewController {
 public:
  using Thumbnailing = std::function<Task<std::optional<QImage>>(std::filesystem::path)>;
  using DragFiling = std::function<Task<std::optional<std::filesystem::path>>(std::filesystem::path)>;
  // The usable area of the display under a point; an empty one means the panel may not be placed.
  using UsableFrame = std::function<QRect(QPoint)>;

  // Pictures with their markup drawn in when the hand-off has some, else read from the file; the drag
  // file from the hand-off. Without a hand-off: the file's picture, and the file itself to drag.
  ShotPreviewController(Executor& mainExecutor, std::shared_ptr<ShotPreviewModel> model, CaptureWindowing windowing,
                        UsableFrame usableFrame, std::shared_ptr<MarkupShotHandOff> handOff);
  ShotPreviewController(Executor& mainExecutor, std::shared_ptr<ShotPreviewModel> model, CaptureWindowing windowing,
                        UsableFrame usableFrame, Thumbnailing thumbnail, DragFiling dragFile);
  ~ShotPreviewController();
  ShotPreviewController(const ShotPreviewController&) = delete;
  ShotPreviewController& operator=(const ShotPreviewController&) = delete;

  // Takes the model's shot observer and shows the shot there is, if any. Makes no window without one.
  void start();
  // Brings the panel forward with the keyboard, only while it is up.
  void focus();

  bool isShown() const { return isShown_; }
  // The frame it has, or last had while hidden; none before the first shot.
  std::optional<QRect> frame() const;
  // The panel carries our marker, which our window lists and captures leave out.
  bool isHiddenFromOtherReaders() const;
  // It floats above other windows and shows without taking the keyboard.
  bool keepsItsPlace() const;
  ShotPreviewPanel* panel() const { return panel_.get(); }
  ShotPreviewView* view() const { return view_; }

 private:
  void syncPanel();
  static Task<void> loadAndPresent(std::weak_ptr<bool> alive, ShotPreviewController* controller, SavedShot shot,
                                   std::int64_t generation, Thumbnailing thumbnail, DragFiling dragFile);
  void present(std::optional<QImage> thumbnail, std::optional<std::filesystem::path> dragFile);
  void makePanel();
  void retire(ShotPreviewView* view);

  Executor& main_;
  std::shared_ptr<ShotPreviewModel> model_;
  CaptureWindowing windowing_;
  UsableFrame usableFrame_;
  Thumbnailing thumbnail_;
  DragFiling dragFile_;
  std::unique_ptr<ShotPreviewPanel> panel_;
  ShotPreviewView* view_ = nullptr;
  // Earlier views, kept while a drag from them runs its loop.
  std::vector<QPointer<ShotPreviewView>> retired_;
  std::int64_t generation_ = 0;
  bool isShown_ = false;
  // Other windows' pixels, kept off screen while the panel shows.
  std::shared_ptr<const void> windowPixelsKept_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel
