/*
 * Shows a wrapping sentence and gives assistive technology a separate wording of it. Invisible
 * break marks added by breakableAnywhere() stay in the shown text and are removed from the spoken
 * one.
 */
#include "ProductUI/Widgets/Welcome/OnboardingSentenceView.h"

#include <QTextBoundaryFinder>

#include <utility>

#include "ProductUI/Widgets/Settings/KeysSpokenInWords.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

constexpr QChar zeroWidthSpace(0x200B);

}  // namespace

OnboardingSentenceView::OnboardingSentenceView(LocalizedText text, Palette::Token token, QWidget* parent)
    : TokenLabel(token, TextStyle::body, parent), text_(std::move(text)) {
  setWordWrap(true);
  const QString words = shown(text_);
  setText(words);
  setKeysSpokenInWords(*this, QString(words).remove(zeroWidthSpace));
}

// Goes by grapheme, so a letter and its combining mark stay together. "/ab" becomes "/", "a" and
// "b" with a zero-width space between each pair; an empty text stays empty.
std::string breakableAnywhere(const std::string& text) {
  const QString whole = QString::fromStdString(text);
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, whole);
  QString broken;
  qsizetype start = 0;
  for (qsizetype end = graphemes.toNextBoundary(); end != -1; end = graphemes.toNextBoundary()) {
    if (start > 0) broken += zeroWidthSpace;
    broken += whole.mid(start, end - start);
    start = end;
  }
  return broken.toStdString();
}

}  // namespace quorvel
