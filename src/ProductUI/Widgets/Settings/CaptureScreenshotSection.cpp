/*
 * Lays out two combo boxes and a check box and keeps them in step with the settings model. A
 * user's choice goes through a handler to one of the model's setters; update() carries the model's
 * values back into the controls, once at construction and then whenever the bar model notifies.
 * Each combo box is filled in the order of an array, so a row number serves as an index into it in
 * both directions.
 */
#include "ProductUI/Widgets/Settings/CaptureScreenshotSection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>

#include <array>

#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

// The order here is the order of the rows: choosing row 2 stores tenSeconds. Reordering is
// harmless as long as the filling, the handler and update() all go on using this one array.
constexpr std::array<PreviewAutoHide, 4> previewChoices{PreviewAutoHide::never, PreviewAutoHide::fiveSeconds,
                                                        PreviewAutoHide::tenSeconds, PreviewAutoHide::thirtySeconds};

}  // namespace

CaptureScreenshotSection::CaptureScreenshotSection(std::shared_ptr<CaptureSettingsModel> model,
                                                   std::shared_ptr<CaptureBarModel> bar, QWidget* parent)
    : QGroupBox(parent), model_(std::move(model)) {
  auto* form = new QFormLayout(this);
  format_ = new QComboBox(this);
  for (const ScreenshotFormat format : allScreenshotFormats) {
    format_->addItem(shown(L10n::Capture::settingsFormatName(format)), static_cast<int>(format));
  }
  // activated comes only from a user's choice, not from setCurrentIndex(), so update() does not
  // write back to the model.
  connect(format_, &QComboBox::activated, this,
          [this](int index) { model_->setFormat(allScreenshotFormats[static_cast<std::size_t>(index)]); });
  form->addRow(shown(L10n::Capture::settingsFormat()), format_);
  windowShadow_ = new QCheckBox(shown(L10n::Capture::settingsWindowShadow()), this);
  // clicked, unlike toggled, is not sent by setChecked(), so this box needs no signal blocker in
  // update().
  connect(windowShadow_, &QCheckBox::clicked, this, [this](bool on) { model_->setIncludesWindowShadow(on); });
  form->addRow(windowShadow_);
  preview_ = new QComboBox(this);
  for (const PreviewAutoHide choice : previewChoices) {
    preview_->addItem(shown(L10n::Capture::settingsPreviewChoice(choice)), seconds(choice));
  }
  connect(preview_, &QComboBox::activated, this,
          [this](int index) { model_->setPreviewAutoHide(previewChoices[static_cast<std::size_t>(index)]); });
  form->addRow(shown(L10n::Capture::settingsPreview()), preview_);
  tokens_.push_back(bar->observe([this] { update(); }));
  update();
}

CaptureScreenshotSection::~CaptureScreenshotSection() = default;

// Hides QWidget::update(): a plain update() in this class refreshes the controls and does not ask
// for a repaint.
void CaptureScreenshotSection::update() {
  const QSignalBlocker formatQuiet(format_);
  const QSignalBlocker previewQuiet(preview_);
  // A value that is not in the array leaves the row as it was.
  for (std::size_t index = 0; index < allScreenshotFormats.size(); ++index) {
    if (allScreenshotFormats[index] == model_->format()) format_->setCurrentIndex(static_cast<int>(index));
  }
  windowShadow_->setChecked(model_->includesWindowShadow());
  for (std::size_t index = 0; index < previewChoices.size(); ++index) {
    if (previewChoices[index] == model_->previewAutoHide()) preview_->setCurrentIndex(static_cast<int>(index));
  }
}

}  // namespace quorvel
