/*
 * Turns mouse, keyboard and accessibility input on one trim handle into calls on the window model,
 * and paints the handle. A drag runs as press, moves and release: the press notes how far from the
 * boundary it landed, each move takes that offset off and asks the parent bar for the time there,
 * and the release ends the adjustment. The trim itself is not kept here; name, value and enabled
 * state come in through configure.
 */
#include "ProductUI/Widgets/Export/ExportTrimHandle.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <optional>
#include <string>
#include <utility>

#include "Export/Models/ExportWindowModel.h"
#include "ProductUI/Widgets/Export/ExportTrimBar.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/KeyboardFocusRing.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Panels/KeyEventCodes.h"

namespace quorvel {
namespace {

constexpr double handleGripWidth = 2;
constexpr double handleGripHeight = 14;

// A slider to assistive technologies: named after its edge, valued by its time, stepping one frame.
class ExportTrimHandleAccessible final : public QAccessibleWidget {
 public:
  explicit ExportTrimHandleAccessible(ExportTrimHandle* handle) : QAccessibleWidget(handle, QAccessible::Slider) {}

  // configure flips the handle's own flag and leaves the widget enabled in Qt's sense, so the base
  // state would report a closed handle as usable.
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.disabled = !handle()->isTrimEnabled();
    state.focusable = handle()->isTrimEnabled();
    return state;
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return handle()->value();
    return QAccessibleWidget::text(kind);
  }

  QStringList actionNames() const override {
    return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
  }

  void doAction(const QString& action) override {
    if (action == increaseAction()) {
      handle()->step(1);
    } else if (action == decreaseAction()) {
      handle()->step(-1);
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

 private:
  ExportTrimHandle* handle() const { return static_cast<ExportTrimHandle*>(widget()); }
};

QAccessibleInterface* exportTrimHandleAccessible(const QString&, QObject* object) {
  auto* handle = dynamic_cast<ExportTrimHandle*>(object);
  return handle != nullptr ? new ExportTrimHandleAccessible(handle) : nullptr;
}

}  // namespace

ExportTrimHandle::ExportTrimHandle(ExportTrimEdge edge, std::shared_ptr<ExportWindowModel> model, QWidget* parent)
    : QWidget(parent), edge_(edge), model_(std::move(model)) {
  // A function-local static runs its initializer once per process, so the handles share one
  // registration.
  static const bool installed = [] {
    QAccessible::installFactory(exportTrimHandleAccessible);
    return true;
  }();
  (void)installed;
  setFocusPolicy(Qt::StrongFocus);
  keyboardFocusRing(this, cornerRadius + StyledButton::ringInset, StyledButton::ringLineWidth, StyledButton::ringInset);
}

void ExportTrimHandle::configure(const QString& name, const QString& value, bool isTrimEnabled) {
  setAccessibleName(name);
  setToolTip(name);
  // Only a changed value is announced, and value_ is set first because the accessible object
  // answers from it.
  if (value != value_) {
    value_ = value;
    QAccessibleValueChangeEvent changed(this, value_);
    QAccessible::updateAccessibility(&changed);
  }
  if (isTrimEnabled != isTrimEnabled_) {
    isTrimEnabled_ = isTrimEnabled;
    setFocusPolicy(isTrimEnabled ? Qt::StrongFocus : Qt::NoFocus);
    // Changing the policy does not take away focus already held; without this, keys would still
    // arrive at a closed handle.
    if (!isTrimEnabled && hasFocus()) clearFocus();
  }
  update();
}

bool ExportTrimHandle::step(int by) {
  if (!isTrimEnabled_) return false;
  model_->step(edge_, by);
  return true;
}

// A start handle at x 100 and 12 wide stands on 112, its right side; an end handle at x 300 stands
// on 300.
double ExportTrimHandle::boundaryLine() const {
  return edge_ == ExportTrimEdge::start ? double(x() + width()) : double(x());
}

void ExportTrimHandle::paintEvent(QPaintEvent*) {
  using Palette::Token;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds(rect());
  painter.fillPath(continuousRoundedRect(bounds, cornerRadius),
                   Palette::color(isTrimEnabled_ ? Token::accent : Token::textTertiary));
  const QRectF grip(bounds.center().x() - handleGripWidth / 2, bounds.center().y() - handleGripHeight / 2,
                    handleGripWidth, handleGripHeight);
  painter.fillPath(continuousRoundedRect(grip, handleGripWidth / 2), Palette::color(Token::card));
}

// The event is accepted before the test, since Qt hands an ignored mouse event to the parent, here
// the bar.
void ExportTrimHandle::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (!isTrimEnabled_ || parentWidget() == nullptr) return;
  setFocus(Qt::MouseFocusReason);
  // With the boundary at 112 and a press at 105 in the bar, the offset is -7; a move to 125 then
  // asks for the time at 132, so the boundary follows by 20 instead of jumping to the pointer.
  grabOffset_ = mapToParent(event->position()).x() - boundaryLine();
  model_->beginAdjusting(edge_);
}

void ExportTrimHandle::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  const auto* bar = dynamic_cast<const ExportTrimBar*>(parentWidget());
  if (!isTrimEnabled_ || bar == nullptr) return;
  model_->move(edge_, bar->timeAt(mapToParent(event->position()).x() - grabOffset_));
}

void ExportTrimHandle::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  // Sent without asking isTrimEnabled_, so a drag is ended even if trimming closed under it. It
  // also follows a swallowed press, with no beginAdjusting before it.
  model_->endAdjusting();
}

void ExportTrimHandle::keyPressEvent(QKeyEvent* event) {
  if (handleKey(*event)) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Marks act once however long the key is held; steps repeat; Space never repeats.
bool ExportTrimHandle::handleKey(const QKeyEvent& event) {
  const std::optional<std::uint32_t> code = keyCodeOfKeyEvent(event);
  if (!code) return false;
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  const bool option = modifiers.testFlag(Qt::AltModifier);
  // On macOS Qt reports Command as ControlModifier and Control as MetaModifier.
  const bool command = modifiers.testFlag(Qt::ControlModifier);
  const bool control = modifiers.testFlag(Qt::MetaModifier);
  const std::optional<std::string> characters =
      event.text().isEmpty() ? std::nullopt : std::optional<std::string>(event.text().toStdString());
  const auto keyCode = static_cast<std::uint16_t>(*code);
  if (const std::optional<ExportTrimKey> key =
          ExportTrimKey::of(keyCode, characters, modifiers.testFlag(Qt::ShiftModifier), option, command, control)) {
    // The ignored repeat still counts as handled, so it is not passed on to the parent.
    if (event.isAutoRepeat() && !key->repeats()) return true;
    return model_->handle(*key, edge_);
  }
  if (exportWindowKey(keyCode, option, command, control) == ExportWindowKey::playPause) {
    return event.isAutoRepeat() || model_->handle(ExportWindowKey::playPause);
  }
  return false;
}

// Tab goes from the start handle to the end handle and Backtab back, while the other one is open;
// from there on the window's focus chain takes over.
bool ExportTrimHandle::focusNextPrevChild(bool next) {
  const auto* bar = dynamic_cast<const ExportTrimBar*>(parentWidget());
  if (bar != nullptr) {
    // Tab always aims at the end handle and Backtab at the start handle. Tab on the end handle
    // therefore finds itself and falls through to Qt's own chain; without that test the focus
    // could not leave the bar.
    ExportTrimHandle* target = next ? bar->endHandle() : bar->startHandle();
    if (target != this && target->isTrimEnabled()) {
      target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return QWidget::focusNextPrevChild(next);
}

}  // namespace quorvel
