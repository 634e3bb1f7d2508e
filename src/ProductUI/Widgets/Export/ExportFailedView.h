#pragma once
// The lower pane of the export window after a failed export: the failure title, the reason wrapping
// within 640 points, and Close and Back on the trailing side.
#include <QWidget>

#include <memory>

#include "Export/Values/ExportError.h"

namespace quorvel {

class ExportWindowModel;
class StyledButton;
class TokenLabel;

class ExportFailedView final : public QWidget {
 public:
  ExportFailedView(std::shared_ptr<ExportWindowModel> model, const ExportError& error, QWidget* parent = nullptr);

  void setError(const ExportError& error);

  TokenLabel* reason() const { return reason_; }
  StyledButton* closeButton() const { return close_; }
  StyledButton* backButton() const { return back_; }

  static constexpr int widestReason = 640;

 private:
  const std::shared_ptr<ExportWindowModel> model_;
  TokenLabel* reason_ = nullptr;
  StyledButton* close_ = nullptr;
  StyledButton* back_ = nullptr;
};

}  // namespace quorvel
