/*
 * Lets a person restyle annotations or finish a crop in the editor that the window model currently
 * holds. The constructor builds the controls, subscribes to the window model and runs
 * followEditor() and sync(), the same pair that runs on a notice from that model; a notice from
 * the editor runs sync() alone. sync() hands over to syncStyle() or syncCrop(), or hides
 * everything when no editor is open. A click goes the other way: the handler asks the model for
 * its editor at that moment and changes it, and an option button then runs sync() so that its look
 * comes from the editor.
 */
#include "ProductUI/Widgets/Markup/MarkupStyleRow.h"

#include <QHBoxLayout>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "Markup/Editor/MarkupKeyboard.h"
#include "Markup/Window/MarkupWindowModel.h"
#include "ProductUI/Models/Markup/MarkupTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Look/MarkupButtonStyles.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

using Palette::Token;

constexpr int styleRowSpacing = 6;
constexpr int groupLabelGap = 2;
constexpr int swatchesGap = 8;
constexpr int editTextGap = 8;
constexpr int cropSizeGap = 6;
// Indexed by the numeric value of MarkupTextSize, so the order here must follow that enum.
constexpr std::array<double, 3> textSizeSymbolSides = {10, 13, 17};
constexpr double capsuleSymbolSide = 18;

// Relies on the palette listing the markup colours in one run that starts at markupRed and has the
// order of MarkupColor: the colour with value 2 gets the token two places after markupRed.
// Reordering either enum alone gives swatches the wrong colour.
Palette::Token swatchToken(MarkupColor color) {
  return static_cast<Token>(Palette::index(Token::markupRed) + static_cast<std::size_t>(color));
}

// The weight's numeric value picks the symbol. For a mosaic the grids go from 4x3 to 2x2, so a
// higher weight shows fewer and larger cells. Both arrays hold three names, and a further weight
// would need one in each.
QString weightSymbol(MarkupWeight weight, bool mosaic) {
  static constexpr std::array<const char*, 3> grids = {"square.grid.4x3.fill", "square.grid.3x3.fill",
                                                       "square.grid.2x2.fill"};
  static constexpr std::array<const char*, 3> capsules = {"capsule.light", "capsule.regular", "capsule.heavy"};
  const auto place = static_cast<std::size_t>(weight);
  return QString::fromLatin1(mosaic ? grids[place] : capsules[place]);
}

QString withKeyHelp(const LocalizedText& action, const std::string& key) {
  return shown(L10n::Capture::withKey(action, key));
}

// Halves away from zero, as the crop's size is read out.
std::int64_t roundedPixels(double length) { return static_cast<std::int64_t>(std::llround(length)); }

TokenLabel* groupLabel(QWidget* parent) {
  auto* label = new TokenLabel(Token::textSecondary, TextStyle::caption, parent);
  label->setContentsMargins(0, 0, groupLabelGap, 0);
  label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return label;
}

// Buttons that a row shows, one option each, whose look marks the chosen one.
void markChosen(StyledButton& button, bool chosen, double symbolSide) {
  // The cast is unchecked: it holds because optionButton() gives its buttons a
  // MarkupIconButtonStyle and the only later replacement, just below, is of the same type.
  const auto& style = static_cast<const MarkupIconButtonStyle&>(button.buttonStyle());
  if (style.isOn() != chosen || style.symbolSide() != symbolSide) {
    button.setButtonStyle(std::make_unique<MarkupIconButtonStyle>(chosen, symbolSide));
  }
  // Set even when the style stayed the same, because a click may have flipped the checked state
  // without the choice changing.
  button.setChecked(chosen);
}

}  // namespace

MarkupStyleRow::MarkupStyleRow(std::shared_ptr<MarkupWindowModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
  layout_ = new QHBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(styleRowSpacing);
  // Makes a button for one option of a group. The editor is looked up on each click and not
  // captured, so the button keeps working when the window opens another picture, and does nothing
  // to the models when none is open.
  const auto optionButton = [this](auto choose) {
    auto* button = new StyledButton({}, std::make_unique<MarkupIconButtonStyle>(false), this);
    button->setCheckable(true);
    connect(button, &QAbstractButton::clicked, this, [this, choose] {
      if (const std::shared_ptr<MarkupEditorModel> editor = model_->editor()) choose(*editor);
      // Qt flips a checkable button before it emits clicked, so a click on the option already
      // chosen would leave it unchecked. Reading the editor again puts the mark back even if the
      // editor had nothing to announce.
      sync();
    });
    return button;
  };

  colorLabel_ = groupLabel(this);
  colorLabel_->setText(shown(L10n::Markup::styleColor()));
  layout_->addWidget(colorLabel_);
  swatchBox_ = new QWidget(this);
  auto* swatchLayout = new QHBoxLayout(swatchBox_);
  swatchLayout->setContentsMargins(0, 0, swatchesGap, 0);
  swatchLayout->setSpacing(0);
  layout_->addWidget(swatchBox_);

  weightLabel_ = groupLabel(this);
  layout_->addWidget(weightLabel_);
  // The buttons stand in the order of allMarkupWeights but are stored by enum value, which is how
  // sync() and syncStyle() find them. Each slot must be filled, since sync() goes through the
  // whole array without a null check. Symbols and wording wait for syncStyle(), as they depend on
  // the kind of annotation.
  for (const MarkupWeight weight : allMarkupWeights) {
    StyledButton* button = optionButton([weight](MarkupEditorModel& editor) { editor.setWeight(weight); });
    weights_[static_cast<std::size_t>(weight)] = button;
    layout_->addWidget(button);
  }
  // Unlike the weights, these belong to text alone, so their wording is settled here once; only
  // the symbol's side and the chosen mark change later.
  for (const MarkupTextSize size : allMarkupTextSizes) {
    StyledButton* button = optionButton([size](MarkupEditorModel& editor) { editor.setTextSize(size); });
    button->setLabel({{}, QStringLiteral("textformat")});
    button->setToolTip(shown(L10n::Markup::textSize(size)));
    button->setAccessibleName(shown(
        L10n::Markup::styleSpoken(L10n::Markup::styleWeight(MarkupShapeKind::text), L10n::Markup::textSize(size))));
    sizes_[static_cast<std::size_t>(size)] = button;
    layout_->addWidget(button);
  }

  // The box carries the gap before the button, so hiding the box removes both.
  editTextBox_ = new QWidget(this);
  auto* editTextLayout = new QHBoxLayout(editTextBox_);
  editTextLayout->setContentsMargins(editTextGap, 0, 0, 0);
  editText_ = new StyledButton({shown(L10n::Markup::editText()), {}}, std::make_unique<MarkupBarButtonStyle>(),
                               editTextBox_);
  editText_->setToolTip(withKeyHelp(L10n::Markup::editText(), L10n::Capture::returnKey().resolved()));
  connect(editText_, &QAbstractButton::clicked, this, [this] {
    const std::shared_ptr<MarkupEditorModel> editor = model_->editor();
    if (!editor) return;
    if (const MarkupAnnotation* selected = editor->selectedAnnotation()) editor->beginTextEdit(selected->id);
  });
  editTextLayout->addWidget(editText_);
  layout_->addWidget(editTextBox_);

  apply_ = new StyledButton({shown(L10n::Markup::cropApply()), {}}, std::make_unique<CapturePrimaryButtonStyle>(),
                            this);
  apply_->setToolTip(withKeyHelp(L10n::Markup::cropApply(), L10n::Capture::returnKey().resolved()));
  cancel_ = new StyledButton({shown(L10n::Markup::cropCancel()), {}}, std::make_unique<MarkupBarButtonStyle>(), this);
  cancel_->setToolTip(withKeyHelp(L10n::Markup::cropCancel(), L10n::Capture::escapeKey().resolved()));
  remove_ = new StyledButton({shown(L10n::Markup::cropRemove()), {}}, std::make_unique<MarkupBarButtonStyle>(), this);
  remove_->setToolTip(shown(L10n::Markup::cropRemove()));
  // These buttons are not checkable, so there is no flipped state to put back and no sync() after
  // the action; the row changes when the models give notice.
  const auto cropAction = [this](StyledButton* button, void (*act)(MarkupEditorModel&)) {
    connect(button, &QAbstractButton::clicked, this, [this, act] {
      if (const std::shared_ptr<MarkupEditorModel> editor = model_->editor()) act(*editor);
    });
    layout_->addWidget(button);
  };
  cropAction(apply_, [](MarkupEditorModel& editor) { editor.applyCrop(); });
  cropAction(cancel_, [](MarkupEditorModel& editor) { editor.cancelCrop(); });
  cropAction(remove_, [](MarkupEditorModel& editor) { editor.removeCrop(); });
  cropSize_ = new TokenLabel(Token::textSecondary, TextStyle::caption, this);
  cropSize_->setContentsMargins(cropSizeGap, 0, 0, 0);
  cropSize_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  layout_->addWidget(cropSize_);

  modelToken_ = model_->observe([this] {
    // First the subscription moves to the current editor, then the controls are read from it.
    // Without the first step a newly opened editor would be shown once and its later changes
    // missed.
    followEditor();
    sync();
  });
  followEditor();
  sync();
}

MarkupStyleRow::~MarkupStyleRow() = default;

void MarkupStyleRow::followEditor() {
  const std::shared_ptr<MarkupEditorModel> editor = model_->editor();
  // An expired weak pointer locks to null, so a new editor is told from a destroyed one even if it
  // lands at the same address. When the editor is unchanged the existing subscription stays.
  if (editor == observedEditor_.lock()) return;
  observedEditor_ = editor;
  // Assigning the token replaces the subscription to the previous editor; with no editor an empty
  // token takes its place.
  editorToken_ = editor ? editor->observe([this] { sync(); }) : Observers::Token();
}

void MarkupStyleRow::makeSwatches(const std::vector<MarkupColor>& colors) {
  // An unchanged list has to stop here: sync() also runs inside a swatch's own click handler,
  // where deleting the swatches would take away the button whose signal is still being delivered.
  if (colors == swatchColors_) return;
  // Deleting a child widget also takes it out of its parent and its layout, so only the vector is
  // left to clear.
  for (StyledButton* swatch : swatches_) delete swatch;
  swatches_.clear();
  // Kept in step with swatches_: the colour at a place belongs to the swatch at the same place,
  // which syncStyle() relies on.
  swatchColors_ = colors;
  for (const MarkupColor color : colors) {
    auto* swatch =
        new StyledButton({}, std::make_unique<MarkupSwatchButtonStyle>(false, swatchToken(color)), swatchBox_);
    swatch->setCheckable(true);
    swatch->setToolTip(withKeyHelp(L10n::Markup::color(color), std::string(MarkupKeyboard::key(color))));
    swatch->setAccessibleName(
        shown(L10n::Markup::styleSpoken(L10n::Markup::styleColor(), L10n::Markup::color(color))));
    connect(swatch, &QAbstractButton::clicked, this, [this, color] {
      if (const std::shared_ptr<MarkupEditorModel> editor = model_->editor()) editor->setColor(color);
      sync();
    });
    swatchBox_->layout()->addWidget(swatch);
    swatches_.push_back(swatch);
  }
}

// Hides the group that is going before showing the one that is coming, so the layout never has to
// make room for both.
void MarkupStyleRow::sync() {
  const std::shared_ptr<MarkupEditorModel> editor = model_->editor();
  const bool cropping = editor && editor->tool() == MarkupTool::crop;
  for (QWidget* crop : {static_cast<QWidget*>(apply_), static_cast<QWidget*>(cancel_),
                        static_cast<QWidget*>(remove_), static_cast<QWidget*>(cropSize_)}) {
    if (!cropping) crop->setVisible(false);
  }
  if (editor && !cropping) {
    syncStyle(*editor);
    return;
  }
  for (QWidget* style :
       {static_cast<QWidget*>(colorLabel_), swatchBox_, static_cast<QWidget*>(weightLabel_), editTextBox_}) {
    style->setVisible(false);
  }
  for (StyledButton* button : weights_) button->setVisible(false);
  for (StyledButton* button : sizes_) button->setVisible(false);
  // Cropping is true only with an editor, so the dereference needs no check of its own.
  if (cropping) syncCrop(*editor);
}

void MarkupStyleRow::syncStyle(MarkupEditorModel& editor) {
  const std::optional<MarkupShapeKind> kind = editor.styledKind();
  // With no kind in play the list is empty, which removes the swatches and hides their label and
  // box below.
  const std::vector<MarkupColor> colors = kind ? editor.colorChoices() : std::vector<MarkupColor>{};
  makeSwatches(colors);
  const std::optional<MarkupColor> current = editor.currentColor();
  for (std::size_t place = 0; place < swatches_.size(); ++place) {
    // An absent current colour equals none of the choices, so then no swatch is marked.
    const bool chosen = current == swatchColors_[place];
    if (static_cast<const MarkupSwatchButtonStyle&>(swatches_[place]->buttonStyle()).isSelected() != chosen) {
      swatches_[place]->setButtonStyle(
          std::make_unique<MarkupSwatchButtonStyle>(chosen, swatchToken(swatchColors_[place])));
    }
    swatches_[place]->setChecked(chosen);
  }
  colorLabel_->setVisible(!colors.empty());
  swatchBox_->setVisible(!colors.empty());

  weightLabel_->setVisible(kind.has_value());
  const bool sizesText = kind == MarkupShapeKind::text;
  const bool mosaic = kind == MarkupShapeKind::pixelate;
  // The last worded kind is kept while no kind is in play, so pixelate, none, pixelate words the
  // buttons once. Pixelate, text, pixelate words them again: text changes the shared label and is
  // remembered, though the hidden weight buttons still carry the mosaic wording.
  const bool reword = kind && kind != wordedKind_;
  if (reword) {
    weightLabel_->setText(shown(L10n::Markup::styleWeight(*kind)));
    wordedKind_ = kind;
  }
  for (const MarkupWeight weight : allMarkupWeights) {
    StyledButton& button = *weights_[static_cast<std::size_t>(weight)];
    button.setVisible(kind && !sizesText);
    if (!kind || sizesText) continue;
    if (reword) {
      button.setLabel({{}, weightSymbol(weight, mosaic)});
      button.setToolTip(shown(L10n::Markup::weight(weight, *kind)));
      button.setAccessibleName(
          shown(L10n::Markup::styleSpoken(L10n::Markup::styleWeight(*kind), L10n::Markup::weight(weight, *kind))));
    }
    markChosen(button, editor.style().weight == weight,
               mosaic ? MarkupIconButtonStyle::symbolSize : capsuleSymbolSide);
  }
  for (const MarkupTextSize size : allMarkupTextSizes) {
    StyledButton& button = *sizes_[static_cast<std::size_t>(size)];
    button.setVisible(sizesText);
    if (sizesText) {
      markChosen(button, editor.style().textSize == size, textSizeSymbolSides[static_cast<std::size_t>(size)]);
    }
  }
  // Offered only for a selected text that is not being typed in already; a text tool with nothing
  // selected has no annotation to open.
  editTextBox_->setVisible(sizesText && editor.selectedAnnotation() != nullptr && !editor.textEdit());
}

void MarkupStyleRow::syncCrop(MarkupEditorModel& editor) {
  const std::optional<MarkupRect>& edit = editor.cropEdit();
  const MarkupPixelSize whole = editor.picture().pixelSize;
  // The comparison is exact. In an 800 by 600 picture an edit at 0, 0 of 800 by 600 cuts nothing,
  // while 800 by 599.5 does, even though its height is read out as 600.
  const bool editCutsSomething = edit && (edit->x != 0 || edit->y != 0 || edit->width != double(whole.width) ||
                                          edit->height != double(whole.height));
  apply_->setVisible(true);
  cancel_->setVisible(true);
  remove_->setVisible(true);
  // Remove has something to do if a crop is already in place or if the one being edited leaves out
  // part of the picture.
  remove_->setEnabled(editor.hasCrop() || editCutsSomething);
  cropSize_->setVisible(edit.has_value());
  if (edit) {
    cropSize_->setText(shown(L10n::Markup::cropSize(roundedPixels(edit->width), roundedPixels(edit->height))));
  }
}

}  // namespace quorvel
