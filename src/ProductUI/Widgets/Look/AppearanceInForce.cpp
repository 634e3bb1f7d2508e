#include "ProductUI/Widgets/Look/AppearanceInForce.h"

#include <QApplication>
#include <QObject>
#include <QWidget>

#include <map>
#include <utility>

#include "ProductUI/Widgets/Look/ApplicationPalette.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel::Palette {
namespace {

struct Following {
  DesktopAppearance value;
  Observers::Token token;
  // What views set from tokens, set again after each change.
  Observers appliers;
};

Following& following() {
  static Following state;
  return state;
}

void apply(DesktopAppearance value) {
  following().value = value;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  QApplication::setPalette(applicationPalette(appearance(value)));
  following().appliers.notify();
  for (QWidget* widget : QApplication::allWidgets()) widget->update();
}

// A child of what it applies to, so that the owner's end ends the applying.
class Applier final : public QObject {
 public:
  Applier(QObject& owner, std::function<void()> apply)
      : QObject(&owner), token_(following().appliers.add(std::move(apply))) {}

 private:
  Observers::Token token_;
};

// The token of each role a widget took from the palette: one holder per widget, a child of it.
class TokenRoles final : public QObject {
 public:
  explicit TokenRoles(QWidget& widget) : QObject(&widget) {}

  static TokenRoles* of(QWidget& widget) {
    for (QObject* child : widget.children()) {
      if (auto* roles = dynamic_cast<TokenRoles*>(child)) return roles;
    }
    return nullptr;
  }

  std::map<QPalette::ColorRole, Token> tokens;
};

void applyTokenColors(QWidget& widget, const TokenRoles& roles) {
  QPalette palette = widget.palette();
  for (const auto& [role, token] : roles.tokens) palette.setColor(role, color(token));
  widget.setPalette(palette);
}

}  // namespace

DesktopAppearance inForce() { return following().value; }

Appearance currentAppearance() { return appearance(inForce()); }

void follow(AppearanceSource& source) {
  // Qt's own accent is read once, before the palette built from the tokens replaces Qt's palette.
  selection();
  following().token = source.observe([&source] { apply(source.current()); });
  apply(source.current());
}

void applyInEveryAppearance(QObject& owner, std::function<void()> apply) {
  apply();
  new Applier(owner, std::move(apply));
}

void setTokenColor(QWidget& widget, QPalette::ColorRole role, Token token) {
  TokenRoles* roles = TokenRoles::of(widget);
  if (roles == nullptr) {
    roles = new TokenRoles(widget);
    new Applier(*roles, [&widget, roles] { applyTokenColors(widget, *roles); });
  }
  roles->tokens[role] = token;
  applyTokenColors(widget, *roles);
}

}  // namespace quorvel::Palette
