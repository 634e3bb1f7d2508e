#pragma once
// The pane under the export window's trim pane, by the export's phase: the choices, the progress, the
// outcome with its file, or the failure. Always 252 high, on the card colour.
#include <QStackedWidget>

#include <memory>

#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

class ExportModel;
class ExportWindowModel;
struct ExportAnchors;

class ExportLowerPane final : public QStackedWidget {
 public:
  ExportLowerPane(std::shared_ptr<ExportWindowModel> model, std::shared_ptr<ExportModel> exportModel,
                  std::shared_ptr<ExportAnchors> anchors, QWidget* parent = nullptr);
  ~ExportLowerPane() override;

  static constexpr int height = 252;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();

  const std::shared_ptr<ExportWindowModel> model_;
  const std::shared_ptr<ExportModel> export_;
  const std::shared_ptr<ExportAnchors> anchors_;
  Observers::Token exportToken_;
};

}  // namespace quorvel
