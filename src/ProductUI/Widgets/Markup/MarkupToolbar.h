#pragma once
// The band at the top of the markup window: the tool row with undo, redo and delete; the style row with
// the zoom controls at its right end; and a hint on what the current tool does. Its controls are made
// once and follow the window model and its editor; keys are not bound here (the editor window routes
// them), the help texts only name them.
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "Markup/Editor/MarkupTool.h"
#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

class MarkupEditorModel;
class MarkupStyleRow;
class MarkupWindowModel;
class StyledButton;
class TokenLabel;

class MarkupToolbar final : public QWidget {
 public:
  explicit MarkupToolbar(std::shared_ptr<MarkupWindowModel> model, QWidget* parent = nullptr);
  ~MarkupToolbar() override;

  // Brings every control up to the models.
  void sync();

  const std::array<StyledButton*, allMarkupTools.size()>& toolButtons() const { return tools_; }
  StyledButton* undoButton() const { return undo_; }
  StyledButton* redoButton() const { return redo_; }
  StyledButton* deleteButton() const { return delete_; }
  StyledButton* zoomOutButton() const { return zoomOut_; }
  StyledButton* percentButton() const { return percent_; }
  StyledButton* zoomInButton() const { return zoomIn_; }
  StyledButton* fitButton() const { return fit_; }
  MarkupStyleRow* styleRow() const { return styleRow_; }
  TokenLabel* hint() const { return hint_; }

  static constexpr double disabledToolOpacity = 0.45;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* makeToolRow();
  QWidget* makeSecondRow();
  void followEditor();

  const std::shared_ptr<MarkupWindowModel> model_;
  std::array<StyledButton*, allMarkupTools.size()> tools_{};
  StyledButton* undo_ = nullptr;
  StyledButton* redo_ = nullptr;
  StyledButton* delete_ = nullptr;
  StyledButton* zoomOut_ = nullptr;
  StyledButton* percent_ = nullptr;
  StyledButton* zoomIn_ = nullptr;
  StyledButton* fit_ = nullptr;
  MarkupStyleRow* styleRow_ = nullptr;
  TokenLabel* hint_ = nullptr;
  // What the percent and the hint were last worded for; worded again only on a change. A hint is for
  // a tool, typing or not, or for nothing open.
  std::optional<std::int64_t> wordedPercent_;
  struct HintFor {
    bool open;
    MarkupTool tool;
    bool typing;
    bool operator==(const HintFor&) const = default;
  };
  std::optional<HintFor> wordedHint_;
  Observers::Token modelToken_;
  Observers::Token editorToken_;
  std::weak_ptr<MarkupEditorModel> observedEditor_;
};

}  // namespace quorvel
