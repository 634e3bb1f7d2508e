/*
 * Turns clicks into editor commands and zoom steps, and shows in return what the models allow at
 * the moment. The constructor stacks the tool row, the second row and the hint line, then
 * subscribes to the window model; followEditor() adds a subscription to whichever editor is open.
 * Notices from either lead to sync(), which reads all state afresh and rewrites the texts only
 * when their inputs differ. Tools, undo, redo and delete act on the editor, while zoom acts on the
 * window model. The embedded style row follows the same models by itself, so sync() does not touch
 * it.
 */
#include "ProductUI/Widgets/Markup/MarkupToolbar.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPaintEvent>
#include <QVBoxLayout>

#include <string>
#include <utility>

#include "CaptureBar/Keys/KeyName.h"
#include "Markup/Editor/MarkupKeyboard.h"
#include "Markup/Window/MarkupWindowModel.h"
#include "ProductUI/Models/Markup/MarkupTexts.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Look/Hairline.h"
#include "ProductUI/Widgets/Look/MarkupButtonStyles.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Markup/MarkupStyleRow.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

using Palette::Token;

constexpr int toolRowSpacing = 4;
constexpr int toolbarSideMargin = 10;
constexpr int toolRowVerticalMargin = 6;
// Given to the tool style both when a button is made and when sync() replaces the style, so that
// choosing a tool does not change its button's minimum width.
constexpr int toolButtonMinWidth = 58;
constexpr int toolbarSpacerWidth = 12;
constexpr int secondRowSpacing = 6;
constexpr int secondRowHeight = 44;
constexpr int zoomSpacing = 4;
constexpr int percentMinWidth = 44;
constexpr int hintSideMargin = 12;
constexpr int hintVerticalMargin = 6;
// Percent shown while nothing is open.
constexpr std::int64_t restingPercent = 100;

// The switch has no default, so a compiler that checks enum switches can point out a tool added
// without a symbol. A value outside the enum gets an empty name.
QString toolSymbol(MarkupTool tool) {
  switch (tool) {
    case MarkupTool::select:
      return QStringLiteral("cursorarrow");
    case MarkupTool::crop:
      return QStringLiteral("crop");
    case MarkupTool::arrow:
      return QStringLiteral("arrow.up.right");
    case MarkupTool::box:
      return QStringLiteral("rectangle");
    case MarkupTool::text:
      return QStringLiteral("textformat");
    case MarkupTool::highlighter:
      return QStringLiteral("highlighter");
    case MarkupTool::pixelate:
      return QStringLiteral("checkerboard.rectangle");
  }
  return {};
}

// The editor's command key is Ctrl: its glyphs are written with the control glyph.
QString toolbarHelp(const LocalizedText& action, std::string_view glyphs) {
  return shown(L10n::Capture::withKey(action, L10n::Shell::keyCaps(glyphs)));
}

// The hint line keeps the window colour under the toolbar's card.
class ToolbarHintBand final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // The toolbar paints its card colour over its whole area, and a child is painted after its
  // parent, so this fill covers the card behind the hint.
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), Palette::color(Token::window));
  }
};

}  // namespace

MarkupToolbar::MarkupToolbar(std::shared_ptr<MarkupWindowModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The two row builders also set the button members that sync() dereferences, so both must have
  // run before the first sync() at the end of the constructor.
  layout->addWidget(makeToolRow());
  layout->addWidget(makeHairline(this));
  layout->addWidget(makeSecondRow());
  layout->addWidget(makeHairline(this));
  auto* band = new ToolbarHintBand(this);
  auto* bandLayout = new QHBoxLayout(band);
  bandLayout->setContentsMargins(hintSideMargin, hintVerticalMargin, hintSideMargin, hintVerticalMargin);
  hint_ = new TokenLabel(Token::textSecondary, TextStyle::caption, band);
  hint_->setAlignment(Qt::AlignHCenter);
  // Lets a long hint run onto further lines instead of forcing the toolbar to be as wide as the
  // text.
  hint_->setWordWrap(true);
  bandLayout->addWidget(hint_);
  layout->addWidget(band);

  modelToken_ = model_->observe([this] {
    // The window model may have opened or closed a picture, so the editor subscription is brought
    // up to date before the controls are read.
    followEditor();
    sync();
  });
  followEditor();
  sync();
}

MarkupToolbar::~MarkupToolbar() = default;

// Builds the tools on the left and undo, redo and delete on the right, with the stretch between
// them taking up the spare width.
QWidget* MarkupToolbar::makeToolRow() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(toolbarSideMargin, toolRowVerticalMargin, toolbarSideMargin, toolRowVerticalMargin);
  layout->setSpacing(toolRowSpacing);
  for (const MarkupTool tool : allMarkupTools) {
    auto* button = new StyledButton({shown(L10n::Markup::tool(tool)), toolSymbol(tool)},
                                    std::make_unique<CaptureEntryButtonStyle>(false, toolButtonMinWidth), row);
    button->setCheckable(true);
    // The key is shown as a capital: one given as "v" would read "V" in the tooltip.
    button->setToolTip(shown(L10n::Capture::withKey(
        L10n::Markup::tool(tool), QString::fromUtf8(MarkupKeyboard::key(tool)).toUpper().toStdString())));
    // The button owns the effect. sync() later fetches it back with an unchecked cast to set the
    // opacity, so it must be installed on each tool button and not be replaced by an effect of
    // another type.
    button->setGraphicsEffect(new QGraphicsOpacityEffect(button));
    connect(button, &QAbstractButton::clicked, this, [this, tool] {
      if (const std::shared_ptr<MarkupEditorModel> editor = model_->editor()) editor->choose(tool);
      // Clicking the tool already in use makes Qt uncheck its button; sync() checks it again from
      // the editor's tool.
      sync();
    });
    // Stored by enum value, whatever the order on screen, because sync() looks the buttons up by
    // tool.
    tools_[static_cast<std::size_t>(tool)] = button;
    layout->addWidget(button);
  }
  layout->addSpacing(toolbarSpacerWidth);
  layout->addStretch(1);
  // The action is a plain function pointer, so the lambdas passed in cannot capture anything; the
  // editor reaches them as an argument, looked up at the time of the click.
  const auto iconButton = [this, row, layout](const char* symbol, const LocalizedText& name, const QString& help,
                                              void (*act)(MarkupEditorModel&)) {
    auto* button = new StyledButton({{}, QString::fromLatin1(symbol)}, std::make_unique<MarkupIconButtonStyle>(false),
                                    row);
    button->setAccessibleName(shown(name));
    button->setToolTip(help);
    connect(button, &QAbstractButton::clicked, this, [this, act] {
      if (const std::shared_ptr<MarkupEditorModel> editor = model_->editor()) act(*editor);
    });
    layout->addWidget(button);
    return button;
  };
  undo_ = iconButton("arrow.uturn.backward", L10n::Markup::undo(), toolbarHelp(L10n::Markup::undo(), "⌃Z"),
                     [](MarkupEditorModel& editor) { editor.undo(); });
  redo_ = iconButton("arrow.uturn.forward", L10n::Markup::redo(), toolbarHelp(L10n::Markup::redo(), "⌃⇧Z"),
                     [](MarkupEditorModel& editor) { editor.redo(); });
  delete_ = iconButton(
      "trash", L10n::Markup::deleteSelection(),
      shown(L10n::Capture::withKey(L10n::Markup::deleteSelection(), L10n::Capture::keyName(NamedKey::deleteKey))),
      [](MarkupEditorModel& editor) { editor.deleteSelection(); });
  return row;
}

QWidget* MarkupToolbar::makeSecondRow() {
  auto* row = new QWidget(this);
  // The style row shows and hides whole groups as the tool changes; a fixed height keeps the hint
  // line and whatever lies below from moving with them.
  row->setFixedHeight(secondRowHeight);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(toolbarSideMargin, 0, toolbarSideMargin, 0);
  layout->setSpacing(secondRowSpacing);
  styleRow_ = new MarkupStyleRow(model_, row);
  layout->addWidget(styleRow_);
  layout->addSpacing(toolbarSpacerWidth);
  layout->addStretch(1);
  // This layout has no parent until addLayout() below. The buttons are given the row as parent
  // from the start, so their ownership does not depend on it.
  auto* zoom = new QHBoxLayout;
  zoom->setSpacing(zoomSpacing);
  // Takes a member function of the window model, not of the editor, so a zoom click is passed on
  // without looking for an editor; sync() decides when each button can be clicked.
  const auto zoomButton = [this, row, zoom](ButtonLabel label, std::unique_ptr<CaptureButtonStyle> style,
                                            const QString& help, void (MarkupWindowModel::*act)()) {
    auto* button = new StyledButton(std::move(label), std::move(style), row);
    button->setToolTip(help);
    connect(button, &QAbstractButton::clicked, this, [this, act] { (model_.get()->*act)(); });
    zoom->addWidget(button);
    return button;
  };
  zoomOut_ = zoomButton({{}, QStringLiteral("minus.magnifyingglass")}, std::make_unique<MarkupIconButtonStyle>(false),
                        toolbarHelp(L10n::Markup::zoomOut(), "⌃−"), &MarkupWindowModel::zoomOut);
  zoomOut_->setAccessibleName(shown(L10n::Markup::zoomOut()));
  // Made without a label; sync() fills in the percentage and its spoken name. Clicking it goes to
  // actual size.
  percent_ = zoomButton({}, std::make_unique<MarkupBarButtonStyle>(), toolbarHelp(L10n::Markup::zoomActual(), "⌃1"),
                        &MarkupWindowModel::zoomToActualSize);
  // Keeps the button from becoming narrower with a short percentage, which would shift the zoom
  // buttons beside it.
  percent_->setMinimumWidth(percentMinWidth);
  zoomIn_ = zoomButton({{}, QStringLiteral("plus.magnifyingglass")}, std::make_unique<MarkupIconButtonStyle>(false),
                       toolbarHelp(L10n::Markup::zoomIn(), "⌃+"), &MarkupWindowModel::zoomIn);
  zoomIn_->setAccessibleName(shown(L10n::Markup::zoomIn()));
  fit_ = zoomButton({shown(L10n::Markup::zoomFit()), {}}, std::make_unique<MarkupBarButtonStyle>(),
                    toolbarHelp(L10n::Markup::zoomFit(), "⌃9"), &MarkupWindowModel::zoomToFit);
  layout->addLayout(zoom);
  return row;
}

void MarkupToolbar::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Palette::color(Token::card));
}

void MarkupToolbar::followEditor() {
  const std::shared_ptr<MarkupEditorModel> editor = model_->editor();
  // Many notices of the window model leave the editor as it was, and then the subscription stands.
  // The weak pointer lets the comparison be made without keeping a closed editor alive.
  if (editor == observedEditor_.lock()) return;
  observedEditor_ = editor;
  editorToken_ = editor ? editor->observe([this] { sync(); }) : Observers::Token();
}

// Every control is given a state for the case of no editor too, so closing a picture leaves no
// tool marked and nothing enabled from the previous one, apart from zooming in and out, which the
// window model decides.
void MarkupToolbar::sync() {
  const std::shared_ptr<MarkupEditorModel> editor = model_->editor();
  for (const MarkupTool tool : allMarkupTools) {
    StyledButton& button = *tools_[static_cast<std::size_t>(tool)];
    const bool chosen = editor && editor->tool() == tool;
    // The style is replaced only when the selected state differs, which spares making a new style
    // for each tool on each notice. The cast holds because tool buttons are only ever given this
    // style type.
    if (static_cast<const CaptureEntryButtonStyle&>(button.buttonStyle()).isSelected() != chosen) {
      button.setButtonStyle(std::make_unique<CaptureEntryButtonStyle>(chosen, toolButtonMinWidth));
    }
    button.setChecked(chosen);
    button.setEnabled(editor != nullptr);
    static_cast<QGraphicsOpacityEffect*>(button.graphicsEffect())->setOpacity(editor ? 1 : disabledToolOpacity);
  }
  undo_->setEnabled(editor && editor->canUndo());
  redo_->setEnabled(editor && editor->canRedo());
  delete_->setEnabled(editor && editor->selection());
  zoomOut_->setEnabled(model_->canZoomOut());
  zoomIn_->setEnabled(model_->canZoomIn());
  // Without a percentage from the model the button reads the resting 100; with no editor it is
  // also disabled below.
  const std::int64_t percent = model_->percent().value_or(restingPercent);
  if (wordedPercent_ != percent) {
    percent_->setLabel({shown(L10n::Markup::zoomPercent(percent)), {}});
    percent_->setAccessibleName(shown(L10n::Markup::zoomSpoken(percent)));
    wordedPercent_ = percent;
  }
  percent_->setEnabled(editor != nullptr);
  fit_->setEnabled(editor && !model_->isFitted());
  // Gathers all that the hint depends on. With no editor the tool is fixed to select, so repeated
  // notices while nothing is open compare equal and leave the text alone.
  const HintFor hintFor{editor != nullptr, editor ? editor->tool() : MarkupTool::select,
                        editor && editor->textEdit().has_value()};
  if (wordedHint_ != hintFor) {
    // The order decides: no open picture comes first, then typing, then the tool. With the text
    // tool the typing hint shows during an edit and the tool's own hint returns when the edit
    // ends. The single space leaves the label a line of text to measure, so the band keeps its
    // height.
    hint_->setText(!hintFor.open     ? QStringLiteral(" ")
                   : hintFor.typing  ? shown(L10n::Markup::hintTyping())
                                     : shown(L10n::Markup::hint(hintFor.tool)));
    wordedHint_ = hintFor;
  }
}

}  // namespace quorvel
