/*
 * Builds the pane from top to bottom: the optional shortcut section, the indexing switches and the
 * folder rows. Each switch or folder button captures its kind or folder and passes it to the model
 * when clicked. Observed model values drive the other direction, setting the switches and showing
 * or hiding the reveal failure note. The shortcut model may be null, and the accessors and
 * hideEvent() allow for that.
 */
#include "ProductUI/Widgets/Settings/LibrarySettingsView.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/SymbolIcon.h"
#include "ProductUI/Widgets/Look/NoteLabel.h"
#include "ProductUI/Widgets/Settings/SearchShortcutSection.h"

namespace quorvel {

namespace {

constexpr int folderIconSide = 18;

QString settingsText(const LocalizedText& text) { return QString::fromStdString(text.resolved()); }

}  // namespace

LibrarySettingsView::LibrarySettingsView(std::shared_ptr<LibrarySettingsModel> model,
                                         std::shared_ptr<SearchShortcutModel> shortcut, std::string home,
                                         QWidget* parent)
    : QWidget(parent), model_(std::move(model)), shortcut_(std::move(shortcut)) {
  setAutoFillBackground(true);
  Palette::setTokenColor(*this, QPalette::Window, Palette::Token::window);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(14);

  // Without a shortcut model shortcutSection_ stays null and the indexing group comes first.
  if (shortcut_) {
    shortcutSection_ = new SearchShortcutSection(shortcut_, this);
    column->addWidget(shortcutSection_);
  }

  auto* indexing = new QGroupBox(settingsText(L10n::Library::settingsIndexingTitle()), this);
  auto* indexingColumn = new QVBoxLayout(indexing);
  // switches_ is filled in the order of kinds, which updateSwitches() relies on to pair them by
  // index.
  for (const UnderstandingJobKind kind : LibrarySettingsModel::kinds) {
    auto* toggle = new QCheckBox(settingsText(L10n::Library::settingsIndexing(kind)), indexing);
    // clicked reports only what the person does; the setChecked() calls in updateSwitches() do not
    // emit it, so they cause no write to the model.
    connect(toggle, &QCheckBox::clicked, this, [this, kind](bool on) { model_->set(kind, on); });
    indexingColumn->addWidget(toggle);
    switches_.push_back(toggle);
  }
  QLabel* note = makeNoteLabel(indexing, Palette::Token::textSecondary);
  note->setText(settingsText(L10n::Library::settingsIndexingNote()));
  indexingColumn->addWidget(note);
  column->addWidget(indexing);
  // Registered once all the switches are in switches_, so an update reaches each of them. The
  // direct call after it sets the first state without counting on observe() to call back.
  tokens_.push_back(model_->states().observe([this] { updateSwitches(); }));
  updateSwitches();

  auto* folders = new QGroupBox(settingsText(L10n::Library::settingsFoldersTitle()), this);
  auto* foldersForm = new QFormLayout(folders);
  for (const LibraryFolder folder : {LibraryFolder::pictures, LibraryFolder::movies}) {
    auto* row = new QWidget(folders);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);
    // Read-only but selectable, so the whole path can be copied however it is elided.
    auto* path = new QLineEdit(QString::fromStdString(model_->path(folder, home)), row);
    path->setReadOnly(true);
    path->setFrame(false);
    // Setting the text leaves the cursor at its end, which would scroll a long path to its last
    // part; position 0 shows the beginning.
    path->setCursorPosition(0);
    QPalette pathPalette = path->palette();
    // A line edit fills itself with the Base colour, so a transparent one lets the group's
    // background through.
    pathPalette.setColor(QPalette::Base, Qt::transparent);
    path->setPalette(pathPalette);
    // Comes after setPalette(), since the palette put back there is a copy taken earlier and would
    // bring the old text colour with it.
    Palette::setTokenColor(*path, QPalette::Text, Palette::Token::textSecondary);
    // The stretch of 1 gives the path the width that the button leaves over.
    rowLayout->addWidget(path, 1);
    auto* show = new QToolButton(row);
    setSymbolIcon(*show, QStringLiteral("folder"), folderIconSide, Palette::Token::textPrimary);
    show->setAutoRaise(true);
    show->setAccessibleName(settingsText(L10n::Library::settingsShowFolder(folder)));
    show->setToolTip(settingsText(L10n::Library::showInFinder()).toHtmlEscaped());
    connect(show, &QToolButton::clicked, this, [this, folder] { model_->showInFinder(folder); });
    rowLayout->addWidget(show);
    foldersForm->addRow(settingsText(L10n::Library::settingsFolder(folder)), row);
  }
  revealFailure_ = makeNoteLabel(folders, Palette::Token::warning, settingsText(L10n::Library::settingsRevealFailed()));
  foldersForm->addRow(revealFailure_);
  // One lambda serves as the observer and sets the first state. It captures only this, so it can
  // outlive the constructor in which it is defined.
  const auto showRevealFailure = [this] { revealFailure_->setVisible(model_->revealFailed().get()); };
  tokens_.push_back(model_->revealFailed().observe(showRevealFailure));
  showRevealFailure();
  column->addWidget(folders);
  column->addStretch(1);
}

LibrarySettingsView::~LibrarySettingsView() = default;

ShortcutRecorderView* LibrarySettingsView::recorder() const {
  // Null here means the pane was built without a shortcut model, so callers must check before
  // using the result; problem() and hint() follow the same rule.
  return shortcutSection_ ? shortcutSection_->recorder() : nullptr;
}
QLabel* LibrarySettingsView::problem() const { return shortcutSection_ ? shortcutSection_->problem() : nullptr; }
QLabel* LibrarySettingsView::hint() const { return shortcutSection_ ? shortcutSection_->hint() : nullptr; }

void LibrarySettingsView::updateSwitches() {
  for (std::size_t index = 0; index < switches_.size(); ++index) {
    // The same index names a switch and its kind, so a switch added outside the loop over kinds
    // would break the pairing.
    switches_[index]->setChecked(model_->isOn(LibrarySettingsModel::kinds[index]));
  }
}

void LibrarySettingsView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A recording left running would keep the search shortcut suspended.
  if (shortcut_) shortcut_->cancelRecording();
}

}  // namespace quorvel
