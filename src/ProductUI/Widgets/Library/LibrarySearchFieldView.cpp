/*
 * Adapts a line edit to a search whose state lives with its owner. Edits go out through onChange,
 * the owner sends its text back through show(), and echoing_ keeps that reply from being reported
 * as another edit. Focus requests and blur reports wait for the next turn of the event loop, where
 * a QPointer guards against a field deleted meanwhile.
 */
#include "ProductUI/Widgets/Library/LibrarySearchFieldView.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {

namespace {
constexpr int searchFieldIdealWidth = 220;
constexpr double panelFieldTextSize = 22;
}  // namespace

LibrarySearchFieldView::LibrarySearchFieldView(Style style, std::int64_t focusCount, Actions actions, QWidget* parent)
    : QLineEdit(parent), style_(style), focusCount_(focusCount), actions_(std::move(actions)) {
  if (style_ == Style::panel) {
    setFrame(false);
    setFont(systemFont(panelFieldTextSize));
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette transparent = palette();
    // A line edit fills its background with Base, so a transparent one lets the panel show
    // through.
    transparent.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparent);
  } else {
    setClearButtonEnabled(true);
    setFont(textFont(TextStyle::body));
  }
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Every change but the owner's own echo, the clear button's included.
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!echoing_ && actions_.onChange) actions_.onChange(text);
  });
}

void LibrarySearchFieldView::show(const QString& text, const QString& prompt, const QString& label) {
  // Setting even an equal text would move the caret to the end, which would disturb typing in the
  // middle whenever the owner echoes an edit.
  if (this->text() != text) {
    // textChanged is emitted inside setText(), so the flag needs to stand only around that call.
    echoing_ = true;
    setText(text);
    echoing_ = false;
  }
  if (placeholderText() != prompt) setPlaceholderText(prompt);
  if (accessibleName() != label) setAccessibleName(label);
}

void LibrarySearchFieldView::requestFocus(std::int64_t focusCount, bool selectsAll) {
  if (focusCount == focusCount_) return;
  // The count is used up here: if the focus then fails to come, the same count does not try again.
  focusCount_ = focusCount;
  QTimer::singleShot(0, this, [field = QPointer<LibrarySearchFieldView>(this), selectsAll] {
    if (!field || !field->window()) return;
    field->setFocus(Qt::OtherFocusReason);
    if (!field->hasFocus()) return;
    if (selectsAll) {
      field->selectAll();
    } else {
      field->deselect();
      field->setCursorPosition(static_cast<int>(field->text().size()));
    }
  });
}

QSize LibrarySearchFieldView::sizeHint() const { return QSize(searchFieldIdealWidth, QLineEdit::sizeHint().height()); }

void LibrarySearchFieldView::keyPressEvent(QKeyEvent* event) {
  // The event is accepted even without an action, so that the key ends here and Escape does not go
  // on to the panel's own handler.
  const auto call = [event](const std::function<void()>& action) {
    event->accept();
    if (action) action();
  };
  switch (event->key()) {
    case Qt::Key_Down:
      call([this] {
        if (actions_.onMove) actions_.onMove(1);
      });
      return;
    case Qt::Key_Up:
      call([this] {
        if (actions_.onMove) actions_.onMove(-1);
      });
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      call(actions_.onSubmit);
      return;
    case Qt::Key_Escape:
      call(actions_.onCancel);
      return;
    default:
      QLineEdit::keyPressEvent(event);
  }
}

void LibrarySearchFieldView::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (style_ == Style::window && actions_.onFocus) actions_.onFocus();
}

void LibrarySearchFieldView::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Switching to another application keeps the field's keys for the return.
  if (event->reason() == Qt::ActiveWindowFocusReason || !actions_.onBlur) return;
  QTimer::singleShot(0, this, [field = QPointer<LibrarySearchFieldView>(this)] {
    // The focus may have returned within the turn, and then no blur is reported.
    if (field && !field->hasFocus() && field->actions_.onBlur) field->actions_.onBlur();
  });
}

}  // namespace quorvel
