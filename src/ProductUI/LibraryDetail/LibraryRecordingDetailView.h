#pragma once
// An opened recording in the library window: the video with its transport on the left; on the right, in
// a column of fixed width, the choice between the transcript and the text read from the screen, that
// pane's lines (or a sentence saying why there are none, or the speech-file explainer), and its
// actions: copy, save, follow the playback again, and the outcome of the last copy or save. Everything
// shown comes from the recording's detail model and every control calls one of its operations. When the
// library window hands the keys to the opened item, the view takes them, its lines while they are shown.
//
// While the view lives, a task starts the model and hands it the item's newest value; a changed value
// restarts it. Save and Try Again run in tasks that hold the model, not the view, and end even when the
// view goes away first.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProductUI/LibraryDetail/LibraryDetailContents.h"
#include "ProductUI/Models/Detail/LibraryRecordingDetailModel.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace quorvel {

class LibraryDetailSentence;
class LibraryPlayerView;
class LibraryTranscriptListView;
class LibraryTransportView;
class SpeechAssetExplainerView;

class LibraryRecordingDetailView final : public LibraryDetailContent {
 public:
  static constexpr int textColumnWidth = 340;

  // What the pane body holds.
  enum class Body { nothing, lines, sentence, speechFiles };

  LibraryRecordingDetailView(std::shared_ptr<LibraryRecordingDetailModel> model, LibraryItem item,
                             const LibraryDetailContext& context, QWidget* parent = nullptr);
  ~LibraryRecordingDetailView() override;

  // A changed value restarts the lifetime task.
  void itemChanged(const LibraryItem& item) override;
  void keysRouteChanged() override;

  // The player's width over its height: the recording's pixels, else 16:9.
  static double aspectRatio(const LibraryItem& item);

  // The parts, for the tests and the pictures.
  LibraryPlayerView* player() const { return player_; }
  LibraryTransportView* transport() const { return transport_; }
  QWidget* textColumn() const { return textColumn_; }
  QAbstractButton* paneButton(LibraryRecordingPane pane) const;
  Body body() const;
  // The sentence shown in the body, with or without its Try Again button; empty otherwise.
  QString bodySentence() const;
  QPushButton* tryAgainButton() const;
  LibraryTranscriptListView* list() const { return list_; }
  SpeechAssetExplainerView* explainer() const { return explainer_; }
  QWidget* actions() const { return actions_; }
  QPushButton* copyButton() const { return copy_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* followButton() const { return follow_; }
  QLabel* noticeLabel() const { return notice_; }
  int announcements() const { return announcements_; }

 private:
  QWidget* makePlayerColumn();
  QWidget* makeTextColumn();
  void updatePane();
  void updateBody();
  void updateActions();
  void updateNotice();
  void restartLifetime();
  void startTryAgain();
  QWidget* makeSpeechFiles(QWidget* parent);

  Executor& main_;
  std::shared_ptr<LibraryRecordingDetailModel> model_;
  LibraryItem item_;
  std::shared_ptr<LibraryThumbnailCache> thumbnails_;
  Calendar calendar_;
  LibraryKeysFocus::RouteSource route_;
  LibraryKeysFocus* focus_ = nullptr;
  std::string locale_;
  LibraryPlayerView* player_ = nullptr;
  LibraryTransportView* transport_ = nullptr;
  QWidget* textColumn_ = nullptr;
  QButtonGroup* panes_ = nullptr;
  QStackedWidget* body_ = nullptr;
  QLabel* caption_ = nullptr;
  LibraryTranscriptListView* list_ = nullptr;
  LibraryDetailSentence* sentence_ = nullptr;
  QWidget* speechPage_ = nullptr;
  LibraryDetailSentence* speechSentence_ = nullptr;
  SpeechAssetExplainerView* explainer_ = nullptr;
  QWidget* actions_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* follow_ = nullptr;
  QLabel* notice_ = nullptr;
  std::optional<LibraryRecordingNotice> lastNotice_;
  int announcements_ = 0;
  std::optional<TaskHandle<void>> lifetime_;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
