#pragma once
// The bottom strip of the markup window: what the editor wants the person to know (a storage problem,
// a running task, the last notice, or the picture's size and number of annotations), the handle the
// finished picture is dragged out by, and Revert, Copy, Save Copy, Share and Done. A zero-size child
// behind Share is the place the share picker opens beside. It follows the window model and its editor
// and keeps nothing of theirs (texts are worded again only when what they say changes); the handle's
// drag source lies over it only while a picture is open.
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

class MarkupDragSource;
class MarkupEditorModel;
class MarkupWindowModel;
class StyledButton;
class TokenLabel;
struct MarkupEditorAnchors;

class MarkupStatusBar final : public QWidget {
 public:
  MarkupStatusBar(Executor& mainExecutor, std::shared_ptr<MarkupWindowModel> model,
                  std::shared_ptr<MarkupEditorAnchors> anchors, QWidget* parent = nullptr);
  ~MarkupStatusBar() override;

  // Brings every control up to the models.
  void sync();

  TokenLabel* information() const { return information_; }
  QWidget* dragHandle() const { return handle_; }
  // Over the handle while a picture is open.
  MarkupDragSource* dragSource() const { return dragSource_; }
  StyledButton* revertButton() const { return revert_; }
  StyledButton* copyButton() const { return copy_; }
  StyledButton* saveCopyButton() const { return saveCopy_; }
  StyledButton* shareButton() const { return share_; }
  StyledButton* doneButton() const { return done_; }

  static constexpr int minimumBarHeight = 52;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void followEditor();
  void syncInformation(const MarkupEditorModel* editor);

  const std::shared_ptr<MarkupWindowModel> model_;
  QWidget* handle_ = nullptr;
  MarkupDragSource* dragSource_ = nullptr;
  TokenLabel* information_ = nullptr;
  StyledButton* revert_ = nullptr;
  StyledButton* copy_ = nullptr;
  StyledButton* saveCopy_ = nullptr;
  StyledButton* share_ = nullptr;
  StyledButton* done_ = nullptr;
  // What the caption and Done were last worded for; worded again only on a change.
  struct CaptionFor {
    std::int64_t width;
    std::int64_t height;
    std::int64_t annotations;
    bool operator==(const CaptionFor&) const = default;
  };
  std::optional<CaptionFor> wordedCaption_;
  QString caption_;
  std::optional<bool> wordedClosesAnyway_;
  Observers::Token modelToken_;
  Observers::Token editorToken_;
  std::weak_ptr<MarkupEditorModel> observedEditor_;
};

}  // namespace quorvel
