#pragma once
// The markup editor as the rest of the application reaches it: the shot preview and the library ask
// it to annotate, the library tells it before and after a file moves or goes, the quit saves through
// it, and the save panel and share picker find their window and anchor here. It owns one window, made
// at the first Annotate and then only ordered in and out; the window never closes, the model's Done
// orders it out. Main thread only; everything it hands out holds it weakly.
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "CaptureBar/Shots/ShotAnnotating.h"
#include "Markup/Window/MarkupWindowModel.h"
#include "ProductUI/Models/Library/LibraryItemAnnotating.h"
#include "ProductUI/Widgets/CaptureBar/CaptureWindowing.h"
#include "ProductUI/Widgets/Markup/MarkupKeyRouting.h"

class QKeyEvent;
class QWidget;

namespace quorvel {

class MarkupEditorView;
class MarkupEditorWindow;
struct MarkupEditorAnchors;

class MarkupEditorController final : public ShotAnnotating,
                                     public LibraryItemAnnotating,
                                     public std::enable_shared_from_this<MarkupEditorController> {
 public:
  // Called with a shot from the preview whose edit ended with Done, carrying its finished size.
  using Finishing = std::function<void(const SavedShot&)>;

  static std::shared_ptr<MarkupEditorController> make(Executor& mainExecutor, std::shared_ptr<MarkupWindowModel> model,
                                                       CaptureWindowing windowing);
  ~MarkupEditorController() override;
  MarkupEditorController(const MarkupEditorController&) = delete;
  MarkupEditorController& operator=(const MarkupEditorController&) = delete;

  // Opens the shot; Done hands it back through onFinished. While another picture is open, its markup
  // is stored first; when that fails, the window stays on it with the warning, as Done does, and the
  // next Annotate goes on without it.
  void annotate(const SavedShot& shot) override;
  // Opens a screenshot item; other kinds are ignored. Nothing is handed back.
  void annotate(const LibraryItem& item) override;

  // Before the library moves the shown file: stores its markup now. True when it showed that file.
  bool fileWillLeave(const std::filesystem::path& file);
  // After the shown file moved or went: closes the editor even past a warning that the markup could
  // not be stored. True when it showed that file.
  bool fileLeft(const std::filesystem::path& file);
  // Asked before the application quits: stores the markup and answers whether the quit may go on. When
  // it cannot be stored and the person was not told yet, the window comes forward with the warning and
  // the answer is false; the next quit goes on.
  bool storeBeforeQuitting();

  // The close button and Ctrl+W: with no picture the window goes at once, else the model's Done
  // decides. The window itself never closes.
  void requestClose();

  void setOnFinished(Finishing onFinished) { onFinished_ = std::move(onFinished); }
  bool isShown() const { return isShown_; }
  const std::shared_ptr<MarkupWindowModel>& model() const { return model_; }
  // Null before the first Annotate.
  QWidget* hostWindow() const;
  MarkupEditorView* view() const { return view_; }
  // The view the share picker opens beside; null while there is none.
  QWidget* shareAnchor() const;

 private:
  MarkupEditorController(Executor& mainExecutor, std::shared_ptr<MarkupWindowModel> model, CaptureWindowing windowing);

  MarkupEditorWindow& window();
  void open(SavedShot shot, bool returnsToPreview);
  void bringForward();
  void finish(std::optional<MarkupPixelSize> finishedSize);
  bool showsFile(const std::filesystem::path& file) const;
  bool takesKey(const QKeyEvent& event);

  Executor& main_;
  const std::shared_ptr<MarkupWindowModel> model_;
  const CaptureWindowing windowing_;
  const std::shared_ptr<MarkupEditorAnchors> anchors_;
  std::unique_ptr<MarkupEditorWindow> window_;
  MarkupEditorView* view_ = nullptr;
  MarkupKeyRouting routing_;
  std::optional<SavedShot> shot_;
  bool returnsToPreview_ = false;
  bool isShown_ = false;
  Finishing onFinished_;
};

}  // namespace quorvel
