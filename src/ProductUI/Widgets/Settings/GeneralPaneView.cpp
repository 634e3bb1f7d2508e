/*
 * Builds the login, welcome and about sections once, then keeps the login switch and its note in
 * step with the model. Clicks go straight to the model, and what the model then holds comes back
 * through two observed values that both run update(). The pane decides nothing about the login
 * state itself: it asks the model to refresh and shows the result.
 */
#include "ProductUI/Widgets/Settings/GeneralPaneView.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Look/CaptureButtonStyles.h"
#include "ProductUI/Widgets/Look/NoteLabel.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Settings/SettingsForm.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

GeneralPaneView::GeneralPaneView(std::shared_ptr<GeneralSettingsModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
  namespace Shell = L10n::Shell;
  const std::string& product = model_->productName();
  auto* column = makeSettingsColumn(*this);

  auto* login = addSettingsSection(*column, shown(Shell::settingsLoginTitle()));
  login->addRow(makeNoteLabel(this, Palette::Token::textSecondary, shown(Shell::settingsLoginExplanation(product))));
  loginToggle_ = new QCheckBox(shown(Shell::settingsLoginToggle(product)), this);
  // Listens to clicked rather than toggled, because setChecked() in update() emits toggled too and
  // would send the model's own value back to it.
  connect(loginToggle_, &QCheckBox::clicked, this, [this](bool on) { model_->setOpensAtLogin(on); });
  login->addRow(loginToggle_);
  loginNote_ = makeNoteLabel(this, Palette::Token::warning);
  login->addRow(loginNote_);

  auto* welcome = addSettingsSection(*column, shown(Shell::settingsWelcomeTitle()));
  welcomeButton_ =
      new StyledButton({shown(Shell::showWelcomeAgain()), {}}, std::make_unique<CaptureChipButtonStyle>(false), this);
  connect(welcomeButton_, &StyledButton::clicked, this, [this] { model_->showWelcomeAgain(); });
  welcome->addRow(makeNoteLabel(this, Palette::Token::textSecondary, shown(Shell::settingsWelcomeNote(product))),
                  welcomeButton_);

  auto* about = addSettingsSection(*column, {});
  auto* name = new QLabel(QString::fromStdString(product), this);
  // A QLabel guesses the format by default, so a name that looks like markup would be drawn as
  // rich text.
  name->setTextFormat(Qt::PlainText);
  version_ = makeNoteLabel(this, Palette::Token::textSecondary, shown(Shell::settingsVersion(model_->version())));
  version_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  about->addRow(name, version_);
  column->addStretch(1);

  // Observing starts only after the widgets exist, since update() dereferences the switch and the
  // note.
  tokens_.push_back(model_->login().observe([this] { update(); }));
  tokens_.push_back(model_->loginProblem().observe([this] { update(); }));
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    // A hidden pane skips this, as showEvent() refreshes it when it is next shown.
    if (state == Qt::ApplicationActive && isVisible()) model_->refresh();
  });
  update();
}

GeneralPaneView::~GeneralPaneView() = default;

void GeneralPaneView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  model_->refresh();
}

void GeneralPaneView::update() {
  loginToggle_->setChecked(model_->opensAtLogin());
  loginToggle_->setEnabled(model_->canChangeLogin());
  const auto note = model_->loginNote();
  // Without a note the old text is cleared as well as hidden.
  loginNote_->setText(note ? shown(*note) : QString());
  loginNote_->setVisible(note.has_value());
}

}  // namespace quorvel
