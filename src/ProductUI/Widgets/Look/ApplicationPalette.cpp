/*
 * Builds a complete palette for one appearance by giving Qt's colour roles the colours of tokens.
 * Two selection colours come from elsewhere: the highlight from selection() and its text from the
 * application's current palette. The result is only returned; the caller sets it on the
 * application.
 */
#include "ProductUI/Widgets/Look/ApplicationPalette.h"

#include <QGuiApplication>

#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel::Palette {

QPalette applicationPalette(Appearance appearance) {
  const auto of = [appearance](Token token) { return color(token, appearance); };
  QPalette palette;
  palette.setColor(QPalette::Window, of(Token::window));
  palette.setColor(QPalette::WindowText, of(Token::textPrimary));
  palette.setColor(QPalette::Base, of(Token::card));
  palette.setColor(QPalette::AlternateBase, of(Token::fill));
  palette.setColor(QPalette::Text, of(Token::textPrimary));
  palette.setColor(QPalette::PlaceholderText, of(Token::textTertiary));
  palette.setColor(QPalette::Button, of(Token::fill));
  palette.setColor(QPalette::ButtonText, of(Token::textPrimary));
  palette.setColor(QPalette::BrightText, of(Token::error));
  palette.setColor(QPalette::ToolTipBase, of(Token::card));
  palette.setColor(QPalette::ToolTipText, of(Token::textPrimary));
  palette.setColor(QPalette::Link, of(Token::accent));
  palette.setColor(QPalette::LinkVisited, of(Token::accent));
  // Bevels of the standard styles: the hairline over the window, made opaque.
  const QColor window = of(Token::window);
  const QColor hairline = of(Token::hairline);
  const double alpha = hairline.alphaF();
  // Each channel is mixed by the hairline's alpha: a black hairline at alpha 0.1 over a white
  // window gives 0 * 0.1 + 1 * 0.9 = 0.9, a light grey.
  const QColor edge = QColor::fromRgbF(static_cast<float>(hairline.redF() * alpha + window.redF() * (1 - alpha)),
                                       static_cast<float>(hairline.greenF() * alpha + window.greenF() * (1 - alpha)),
                                       static_cast<float>(hairline.blueF() * alpha + window.blueF() * (1 - alpha)));
  palette.setColor(QPalette::Light, of(Token::card));
  palette.setColor(QPalette::Midlight, of(Token::fill));
  palette.setColor(QPalette::Mid, edge);
  palette.setColor(QPalette::Dark, edge);
  palette.setColor(QPalette::Shadow, edge);
  palette.setColor(QPalette::Highlight, selection());
  // Read from the palette now set on the application. Since it is written back unchanged, it
  // survives each later rebuild.
  palette.setColor(QPalette::HighlightedText,
                   QGuiApplication::palette().color(QPalette::Active, QPalette::HighlightedText));
  // After the calls above, since setColor without a group sets all groups, the disabled one too,
  // and would overwrite these.
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, of(Token::textTertiary));
  }
  return palette;
}

}  // namespace quorvel::Palette
