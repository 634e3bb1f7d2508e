#include "ProductUI/Widgets/Export/ExportLowerPane.h"

#include <QPainter>
#include <QPaintEvent>

#include <utility>

#include "Export/Models/ExportModel.h"
#include "Export/Models/ExportWindowModel.h"
#include "ProductUI/Widgets/Export/ExportAnchors.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel {

ExportLowerPane::ExportLowerPane(std::shared_ptr<ExportWindowModel> model, std::shared_ptr<ExportModel> exportModel,
                                 std::shared_ptr<ExportAnchors> anchors, QWidget* parent)
    : QStackedWidget(parent), model_(std::move(model)), export_(std::move(exportModel)), anchors_(std::move(anchors)) {
  setFixedHeight(height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  exportToken_ = export_->observe([this] { refresh(); });
  refresh();
}

ExportLowerPane::~ExportLowerPane() = default;

void ExportLowerPane::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Palette::color(Palette::Token::card));
}

void ExportLowerPane::refresh() {}

}  // namespace quorvel
