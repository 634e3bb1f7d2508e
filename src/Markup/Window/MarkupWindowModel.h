#pragma once
// The model behind the markup window: one picture at a time, opened through the flattener and edited
// through its session's editor, shown at a zoom inside the canvas viewport, finished with Done; the
// keyboard route, the window's commands (copy, save a copy, share, revert, zoom) and the hand-out of
// the finished picture as a file for dragging out and sharing.
//
// Lives on the main executor, owned by a shared_ptr (make()). Observers are told after an observed
// field took a value different from before, and at every assignment of the session. Every open, show
// and closing Done advances `generation`; a result that arrives for an earlier generation (an opening,
// a copy, a saved copy, a hand-out file) changes nothing in the window, so the last call wins; only the
// place a save dialog answers late is still written, with the copy of the picture it was asked for. The tasks of
// perform() hold the model until they end; openings and hand-out makings hold it weakly, and a hand-out
// file made for a model that is gone or has moved on is deleted.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "Markup/Canvas/MarkupCanvasLayout.h"
#include "Markup/Canvas/MarkupZoom.h"
#include "Markup/Editor/MarkupCommand.h"
#include "Markup/Editor/MarkupEditorModel.h"
#include "Markup/Editor/MarkupKey.h"
#include "Markup/Editor/MarkupObservedField.h"
#include "Markup/Flattening/MarkupFlattener.h"
#include "Markup/Flattening/MarkupSession.h"
#include "Markup/HandOut/MarkupExporter.h"
#include "Markup/HandOut/MarkupPasteboardWriting.h"
#include "Markup/Window/MarkupSaveLocationChoosing.h"
#include "Markup/Window/MarkupSharing.h"
#include "Markup/Window/MarkupWindowNotice.h"
#include "Markup/Window/MarkupWindowPhase.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Observers.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

class MarkupWindowModel final : public std::enable_shared_from_this<MarkupWindowModel> {
 public:
  using Phase = MarkupWindowPhase;
  using Notice = MarkupWindowNotice;
  // Called after Done closed a picture, with the file it showed, opened or failed to open.
  using DoneHandler = std::function<void(const std::optional<std::filesystem::path>&)>;
  // The base of the name suggested for a saved copy of the picture file.
  using CopyNaming = std::function<std::string(const std::filesystem::path&)>;

  static std::shared_ptr<MarkupWindowModel> make(Executor& mainExecutor, std::shared_ptr<MarkupFlattener> flattener,
                                                 MarkupExporter exporter,
                                                 std::shared_ptr<MarkupPasteboardWriting> pasteboard,
                                                 std::shared_ptr<MarkupSaveLocationChoosing> saveLocation,
                                                 std::shared_ptr<MarkupSharing> sharer, ProductIdentity identity);

  // Observed fields.
  const Phase& phase() const { return phase_; }
  const std::optional<MarkupSession>& session() const { return session_; }
  const std::optional<std::filesystem::path>& fileURL() const { return fileURL_; }
  const std::optional<Notice>& notice() const { return notice_; }
  bool isBusy() const { return isBusy_; }
  const MarkupZoom& zoom() const { return zoom_; }
  // The canvas viewport in points; the canvas sets it and it stays across pictures.
  const MarkupSize& viewport() const { return viewport_; }
  void setViewport(const MarkupSize& viewport) { assign(viewport_, viewport); }
  // Done has told the person once that the markup could not be stored.
  bool warnedNotStored() const { return warnedNotStored_; }
  Observers::Token observe(Observers::Callback callback) { return observers_.add(std::move(callback)); }

  // Unobserved state.
  void setOnDone(DoneHandler onDone) { onDone_ = std::move(onDone); }
  // The file name without its extension until set.
  void setCopyName(CopyNaming copyName) { copyName_ = std::move(copyName); }
  // The pixel size of the last document Done finished: its crop's, else its picture's.
  const std::optional<MarkupPixelSize>& finishedSize() const { return finishedSize_; }
  // Hand-out files made and not yet given away, which the model deletes once they are not needed, and
  // those given away, which it leaves alone.
  const std::set<std::filesystem::path>& untaken() const { return untaken_; }
  const std::set<std::filesystem::path>& taken() const { return taken_; }

  // Derived, recomputed at every read.
  std::shared_ptr<MarkupEditorModel> editor() const;
  // The next Done closes even if storing the markup fails again.
  bool closesWithoutSaving() const;
  std::optional<MarkupCanvasLayout> layout() const;
  std::optional<std::int64_t> percent() const;
  bool isFitted() const { return zoom_.isFit(); }
  bool canZoomIn() const;
  bool canZoomOut() const;

  // Opening and showing; each closes the current picture first and wins over every earlier call.
  Task<void> open(std::filesystem::path file);
  void show(MarkupSession session);
  void showOpening(const std::filesystem::path& file);
  void show(MarkupPictureError failure, const std::filesystem::path& file);
  void show(std::optional<Notice> notice, bool busy);
  // Applies a crop being edited, stores the markup and closes, except that the first Done after a
  // failed store warns and stays.
  void done();
  // Applies a crop being edited and stores the markup while the picture stays open.
  void saveNow();
  // Stores the markup before the picture gives way (Done, another picture, the quit). False when it
  // could not be stored and the person has not been told: the warning is set now and the picture
  // stays; asked again, it gives way. True without a picture.
  bool storeBeforeLeaving();
  // Stores the markup as the application ends with nobody to ask, as on a quit signal: nothing is held
  // and no warning is set; markup that could not be stored is lost, and the log names its picture.
  void storeBeforeEnding();

  // Zoom; nothing without a picture, but for zoomToFit().
  void zoomIn();
  void zoomOut();
  void zoomToFit() { assign(zoom_, MarkupZoom::fit()); }
  void zoomToActualSize();
  // A factor that is not positive and finite is ignored.
  void magnify(double factor);

  // Pointer gestures in canvas points, handed to the editor in picture pixels.
  void pointerDown(const MarkupPoint& canvasPoint, int clickCount);
  void pointerDragged(const MarkupPoint& canvasPoint);
  void pointerUp(const MarkupPoint& canvasPoint);
  void pointerCancelled();

  // The keyboard route: the editor first, then a command letter. True when the key was used; false
  // lets it reach the text field.
  bool handle(const MarkupKey& key);
  // True when the command was done or started; copy, save a copy and share run as tasks of their own.
  bool perform(MarkupCommand command);
  Task<void> copy();
  Task<void> saveCopy();
  Task<void> share();
  bool revertToOriginal();

  // A file showing the finished picture, made at most once per document state (the picture's own file
  // when nothing is drawn); none when no picture is open or making it failed.
  Task<std::optional<std::filesystem::path>> flattenedFile();
  // The file for the current document when it is already made; never waits, starts nothing.
  std::optional<std::filesystem::path> readyFlattenedFile() const;
  // Whether the file may be given away: a file this model made and has not discarded, or the open
  // picture's own file. A file made here is kept from then on.
  bool handsOut(const std::filesystem::path& file);

 private:
  struct HandedOn {
    MarkupDocument document;
    std::filesystem::path file;
  };
  struct HandingOn {
    MarkupDocument document;
    TaskHandle<std::optional<std::filesystem::path>> making;
  };

  MarkupWindowModel(Executor& mainExecutor, std::shared_ptr<MarkupFlattener> flattener, MarkupExporter exporter,
                    std::shared_ptr<MarkupPasteboardWriting> pasteboard,
                    std::shared_ptr<MarkupSaveLocationChoosing> saveLocation, std::shared_ptr<MarkupSharing> sharer,
                    ProductIdentity identity);

  template <class T>
  void assign(T& field, T value) {
    assignObserved(observers_, field, std::move(value));
  }
  void setSession(std::optional<MarkupSession> session);

  void closeCurrent();
  void discardUntaken(const std::optional<std::filesystem::path>& keeping);
  // The layout, with the editor's pixels per point brought up to date.
  std::optional<MarkupCanvasLayout> pointerLayout();
  // Applies a crop being edited, then stores now.
  void finishEditing();

  static Task<void> openPicture(std::weak_ptr<MarkupWindowModel> model, std::filesystem::path file);
  static Task<std::optional<std::filesystem::path>> makeHandOut(std::weak_ptr<MarkupWindowModel> model,
                                                                MarkupExporter exporter, MarkupOriginal original,
                                                                MarkupDocument document, std::int64_t ticket);
  void tookHandOut(const MarkupDocument& document, const Expected<std::filesystem::path, MarkupExportError>& made);

  Executor& main_;
  Phase phase_;
  std::optional<MarkupSession> session_;
  std::optional<std::filesystem::path> fileURL_;
  std::optional<Notice> notice_;
  bool isBusy_ = false;
  MarkupZoom zoom_ = MarkupZoom::fit();
  MarkupSize viewport_;
  DoneHandler onDone_;
  std::optional<MarkupPixelSize> finishedSize_;
  CopyNaming copyName_;
  const std::shared_ptr<MarkupFlattener> flattener_;
  MarkupExporter exporter_;
  const std::shared_ptr<MarkupPasteboardWriting> pasteboard_;
  const std::shared_ptr<MarkupSaveLocationChoosing> saveLocation_;
  const std::shared_ptr<MarkupSharing> sharer_;
  const ProductIdentity identity_;
  std::int64_t generation_ = 0;
  std::optional<HandedOn> handedOn_;
  std::optional<HandingOn> handingOn_;
  std::set<std::filesystem::path> untaken_;
  std::set<std::filesystem::path> taken_;
  bool isAsking_ = false;
  bool warnedNotStored_ = false;
  Observers observers_;
};

}  // namespace quorvel
