/*
 * Lays out the export settings as rows of exclusive buttons and keeps them in step with the export
 * model. A press runs the choice's own function on that model, and sync then reads the model back
 * into the buttons, output line, destination note and start button; the model's notices lead to
 * the same sync. The vectors for rows, row widgets, buttons and groups are parallel, indexed by
 * row, so they have to be replaced together. Close and start go to the window model instead.
 */
#include "ProductUI/Widgets/Export/ExportChoicesView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <optional>
#include <utility>

#include "Export/Models/ExportWindowModel.h"
#include "ProductUI/Models/ExportWindow/ExportTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Export/ExportChoiceButtonStyle.h"
#include "ProductUI/Widgets/Look/ChosenTabStop.h"
#include "ProductUI/Widgets/Look/FocusedControlDisableGuard.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/MonoClock.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

using Palette::Token;

constexpr int choicesSideMargin = 16;
constexpr int choicesTopMargin = 12;
constexpr int choicesRowSpacing = 8;
constexpr int choiceSpacing = 6;
constexpr int choicesBarVerticalMargin = 10;
constexpr int choicesBarSpacing = 8;
constexpr int outputLineHeight = 22;
constexpr int microphoneNoteGap = 6;

// Which rows and values are offered: rows are made again only when this changes.
bool sameChoiceShape(const std::vector<ExportChoiceRow>& a, const std::vector<ExportChoiceRow>& b) {
  // The sizes are compared before any element, which keeps the indexing into b in range. Which
  // value is on is left out on purpose: choosing another value then keeps the buttons and only
  // changes their state.
  if (a.size() != b.size()) return false;
  for (std::size_t row = 0; row < a.size(); ++row) {
    if (a[row].kind != b[row].kind || a[row].choices.size() != b[row].choices.size()) return false;
    for (std::size_t value = 0; value < a[row].choices.size(); ++value) {
      if (!(a[row].choices[value].title == b[row].choices[value].title)) return false;
    }
  }
  return true;
}

void setChoiceOn(StyledButton* button, bool on) {
  // The style carries what is drawn and the checked flag what the group knows, so both are set. A
  // new style is made only when the drawn state differs or the button has another kind of style.
  const auto* style = dynamic_cast<const ExportChoiceButtonStyle*>(&button->buttonStyle());
  if (style == nullptr || style->isOn() != on) button->setButtonStyle(std::make_unique<ExportChoiceButtonStyle>(on));
  button->setChecked(on);
}

// The row whose button holds the keyboard, if one does.
std::optional<ExportChoiceRow::Kind> rowWithFocus(const std::vector<ExportChoiceRow>& rows,
                                                  const std::vector<QWidget*>& widgets) {
  // The two vectors must describe the same rows. With no focused widget, isAncestorOf gets null
  // and answers false for each row, so the result is empty.
  const QWidget* focused = QApplication::focusWidget();
  for (std::size_t row = 0; row < widgets.size(); ++row) {
    if (widgets[row]->isAncestorOf(focused)) return rows[row].kind;
  }
  return std::nullopt;
}

}  // namespace

ExportChoicesView::ExportChoicesView(std::shared_ptr<ExportWindowModel> model, std::shared_ptr<ExportModel> exportModel,
                                     QWidget* parent)
    : QWidget(parent), model_(std::move(model)), export_(std::move(exportModel)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* rows = new QWidget(this);
  rowsLayout_ = new QVBoxLayout(rows);
  rowsLayout_->setContentsMargins(choicesSideMargin, choicesTopMargin, choicesSideMargin, 0);
  rowsLayout_->setSpacing(choicesRowSpacing);
  // The output line starts at 132 + 6 = 138, in line with the first value button of the rows above
  // it.
  auto* outputRow = new QWidget(rows);
  outputRow->setMinimumHeight(outputLineHeight);
  auto* outputLayout = new QHBoxLayout(outputRow);
  outputLayout->setContentsMargins(0, 0, 0, 0);
  outputLayout->setSpacing(choiceSpacing);
  // Box layouts put no spacing after a spacer: the gap a row label would have is part of it.
  outputLayout->addSpacing(labelWidth + choiceSpacing);
  output_ = new TokenLabel(Token::textPrimary, TextStyle::callout, outputRow);
  QFont digits = output_->font();
  digits.setFamily(MonoClockLabel::fontFamily());
  output_->setFont(digits);
  outputLayout->addWidget(output_, 1);
  // The output row is the first item put in this layout and stays last, because rebuildRows
  // inserts the choice rows ahead of it.
  rowsLayout_->addWidget(outputRow);
  layout->addWidget(rows);
  layout->addStretch(1);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(choicesSideMargin, choicesBarVerticalMargin, choicesSideMargin, choicesBarVerticalMargin);
  bar->setSpacing(choicesBarSpacing);
  destination_ = new TokenLabel(Token::textSecondary, TextStyle::caption, this);
  destination_->setWordWrap(true);
  destination_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  bar->addWidget(destination_, 1);
  close_ =
      new StyledButton({shown(L10n::Export::close()), {}}, std::make_unique<CaptureSecondaryButtonStyle>(false), this);
  close_->setToolTip(shown(L10n::Capture::withKey(L10n::Export::close(), L10n::Capture::escapeKey().resolved())));
  connect(close_, &QAbstractButton::clicked, this, [this] { model_->done(); });
  bar->addWidget(close_);
  start_ = new StyledButton({}, std::make_unique<CapturePrimaryButtonStyle>(), this);
  connect(start_, &QAbstractButton::clicked, this, [this] { model_->start(); });
  bar->addWidget(start_);
  layout->addLayout(bar);

  token_ = export_->observe([this] { sync(); });
  // The first sync makes the rows: rows_ is still empty, so any row offered counts as a change of
  // shape.
  sync();
}

ExportChoicesView::~ExportChoicesView() = default;

void ExportChoicesView::sync() {
  std::vector<ExportChoiceRow> rows = exportChoiceRows(*export_);
  const bool reshaped = !sameChoiceShape(rows, rows_);
  // Read before rows_ is replaced, while it still matches rowWidgets_, and before rebuildRows
  // hides and disables the old buttons, which takes the keyboard from them.
  const std::optional<ExportChoiceRow::Kind> focusedRow = reshaped ? rowWithFocus(rows_, rowWidgets_) : std::nullopt;
  rows_ = std::move(rows);
  if (reshaped) rebuildRows();
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    // An exclusive group refuses to uncheck its checked button, which the model may have turned off.
    groups_[row]->setExclusive(false);
    for (std::size_t value = 0; value < rows_[row].choices.size(); ++value) {
      setChoiceOn(buttons_[row][value], rows_[row].choices[value].isOn);
    }
    // Exclusive again once the buttons match the model, so that the next press unchecks the value
    // it replaces.
    groups_[row]->setExclusive(true);
    // The keyboard stays in the row it was in when that row was made again.
    if (rows_[row].kind == focusedRow && groups_[row]->checkedButton() != nullptr) {
      // If no row was made again, focusedRow is empty and equals no kind, so focus is not touched.
      // A row without a value on has no button to focus and is passed over.
      groups_[row]->checkedButton()->setFocus(Qt::OtherFocusReason);
    }
  }
  const QString line = shown(exportOutputLine(*export_));
  if (output_->text() != line) output_->setText(line);
  destination_->setText(shown(L10n::Export::destination(export_->format())));
  const LocalizedText startTitle = L10n::Export::start(export_->format());
  start_->setLabel({shown(startTitle), {}});
  start_->setToolTip(shown(L10n::Capture::withKey(startTitle, L10n::Capture::returnKey().resolved())));
  FocusedControlDisableGuard::setEnabled(start_, export_->canStart());
  FocusedControlDisableGuard::setEnabled(this, !export_->isChoosingDestination());
}

void ExportChoicesView::rebuildRows() {
  // The press that changed the rows may still be running in one of their buttons; an arrow key's goes
  // on to focus the button it chose, which a disabled one refuses.
  for (QWidget* row : rowWidgets_) {
    // Deletion waits for the event loop, so the old row is hidden now; hidden, it takes no room in
    // the layout and does not show beside its replacement.
    row->hide();
    row->setEnabled(false);
    row->deleteLater();
  }
  rowWidgets_.clear();
  buttons_.clear();
  groups_.clear();
  QWidget* rows = rowsLayout_->parentWidget();
  for (std::size_t index = 0; index < rows_.size(); ++index) {
    const ExportChoiceRow& row = rows_[index];
    auto* widget = new QWidget(rows);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(choiceSpacing);
    auto* title = new TokenLabel(Token::textSecondary, TextStyle::callout, widget);
    title->setText(shown(row.title));
    title->setFixedWidth(labelWidth);
    layout->addWidget(title);
    // The reference stays good for this pass only: the next emplace_back may move the vectors.
    std::vector<StyledButton*>& buttons = buttons_.emplace_back();
    // Tab enters the row at its chosen value; the arrow keys move along the row and choose.
    auto* group = new QButtonGroup(widget);
    // The group is a child of the row widget and is deleted with it, so the pointers kept here are
    // dropped whenever the rows are.
    groups_.push_back(group);
    for (std::size_t value = 0; value < row.choices.size(); ++value) {
      const ExportChoice& choice = row.choices[value];
      auto* button =
          new StyledButton({shown(choice.title), {}}, std::make_unique<ExportChoiceButtonStyle>(choice.isOn), widget);
      button->setCheckable(true);
      // The spoken name joins the row's title to the value, since a value read alone does not say
      // which setting it belongs to.
      button->setAccessibleName(shown(L10n::Export::spoken(row.title, choice.title)));
      button->setToolTip(shown(choice.help));
      // A press on the value already on changes nothing in the model.
      connect(button, &QAbstractButton::clicked, this, [this, index, value] {
        // Copied out first: the choice may make the model notify, and the sync that follows
        // replaces rows_, which would destroy the function while it runs.
        const std::function<void(ExportModel&)> choose = rows_[index].choices[value].choose;
        choose(*export_);
        // The click has already changed the button's own check, so the model is read back here
        // even if it sent no notice.
        sync();
      });
      layout->addWidget(button);
      group->addButton(button);
      buttons.push_back(button);
    }
    ChosenTabStop::follow(*group);
    // The microphone row's note takes the remaining width and wraps in it; in the other rows a
    // stretch takes it and keeps the values on the leading side.
    if (row.kind == ExportChoiceRow::Kind::microphone) {
      auto* note = new TokenLabel(Token::textSecondary, TextStyle::caption, widget);
      note->setWordWrap(true);
      note->setText(shown(L10n::Export::microphoneNote()));
      layout->addSpacing(microphoneNoteGap);
      layout->addWidget(note, 1);
    } else {
      layout->addStretch(1);
    }
    // Old rows waiting for deletion are still in the layout. With two old and two new rows,
    // inserting at 0 and then 1 gives new, new, old, old, output, so the visible order is right.
    rowsLayout_->insertWidget(int(index), widget);
    rowWidgets_.push_back(widget);
  }
}

}  // namespace quorvel
