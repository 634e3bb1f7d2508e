#pragma once
// The lower pane of the export window while the person chooses: a row of choice buttons per setting
// (a 132-point label, then the values), the output's facts and estimated size, and a bar with where the
// file goes, Close and the start button. It follows the export model: the rows are made again only when
// which rows and values are offered changes; otherwise buttons only change state. Each row is entered by
// Tab at its chosen value, and the arrow keys move along it. All of it is disabled while the movie's save
// question is open.
#include <QWidget>

#include <memory>
#include <vector>

#include "ProductUI/Models/ExportWindow/ExportChoiceRows.h"
#include "QuorvelCore/Concurrency/Observers.h"

class QButtonGroup;
class QVBoxLayout;

namespace quorvel {

class ExportModel;
class ExportWindowModel;
class StyledButton;
class TokenLabel;

class ExportChoicesView final : public QWidget {
 public:
  ExportChoicesView(std::shared_ptr<ExportWindowModel> model, std::shared_ptr<ExportModel> exportModel,
                    QWidget* parent = nullptr);
  ~ExportChoicesView() override;

  void sync();

  // Per row shown, its value buttons in order.
  const std::vector<std::vector<StyledButton*>>& choiceButtons() const { return buttons_; }
  const std::vector<ExportChoiceRow>& rows() const { return rows_; }
  TokenLabel* outputLine() const { return output_; }
  TokenLabel* destinationNote() const { return destination_; }
  StyledButton* closeButton() const { return close_; }
  StyledButton* startButton() const { return start_; }

  static constexpr int labelWidth = 132;

 private:
  void rebuildRows();

  const std::shared_ptr<ExportWindowModel> model_;
  const std::shared_ptr<ExportModel> export_;
  QVBoxLayout* rowsLayout_ = nullptr;
  std::vector<QWidget*> rowWidgets_;
  std::vector<std::vector<StyledButton*>> buttons_;
  std::vector<QButtonGroup*> groups_;
  std::vector<ExportChoiceRow> rows_;
  TokenLabel* output_ = nullptr;
  TokenLabel* destination_ = nullptr;
  StyledButton* close_ = nullptr;
  StyledButton* start_ = nullptr;
  Observers::Token token_;
};

}  // namespace quorvel
