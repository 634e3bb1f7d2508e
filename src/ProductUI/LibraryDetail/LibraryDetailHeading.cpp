#include "ProductUI/LibraryDetail/LibraryDetailHeading.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace quorvel {

namespace {

QAccessibleInterface* detailHeadingAccessible(const QString&, QObject* object) {
  auto* heading = dynamic_cast<LibraryDetailHeading*>(object);
  return heading ? new QAccessibleWidget(heading, QAccessible::Heading, heading->text()) : nullptr;
}

}  // namespace

LibraryDetailHeading::LibraryDetailHeading(const QString& text, QWidget* parent)
    : TokenLabel(Palette::Token::textPrimary, TextStyle::headline, parent) {
  static const bool installed = [] {
    QAccessible::installFactory(detailHeadingAccessible);
    return true;
  }();
  static_cast<void>(installed);
  setText(text);
}

}  // namespace quorvel
