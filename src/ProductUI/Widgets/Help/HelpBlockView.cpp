/*
 * Turns one help block into the widget that draws it, choosing by the block's kind. Paragraphs,
 * headings and the title over a licence come from makeHelpText, which sets colour, font and text
 * in one place. Labels and licences get small widgets of their own that paint a rounded band or
 * card behind the text. The new widget is handed the caller's parent, and the caller still has to
 * place it in a layout.
 */
#include "ProductUI/Widgets/Help/HelpBlockView.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <string>

#include "ProductUI/Models/Help/HelpBlock.h"
#include "ProductUI/Models/Help/HelpContent.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Help/LicenceTextView.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/NoteLabel.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Settings/KeysSpokenInWords.h"
#include "ProductUI/Widgets/Settings/NumberedStepsView.h"
#include "ProductUI/Widgets/Settings/ShortcutRowView.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {
namespace {

constexpr double labelBandRadius = 6;
constexpr double licenceCardRadius = 8;
// Wider than the card's corner radius of 8, so the text stays clear of the rounded corners.
constexpr int licenceCardPadding = 12;

// A short label line on a rounded band of the fill colour, as wide as its text.
class HelpLabelBand final : public TokenLabel {
 public:
  HelpLabelBand(const QString& text, QWidget* parent)
      : TokenLabel(Palette::Token::textSecondary, TextStyle::callout, parent, QFont::Medium) {
    setText(text);
    setContentsMargins(10, 5, 10, 5);
    // Maximum makes the hinted width the upper limit, so a layout can't stretch the band past its
    // text and margins.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    {
      // The inner scope ends this painter before QLabel opens its own, as a widget takes one
      // active painter at a time. The band is painted first so that the text lands on top of it.
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.fillPath(continuousRoundedRect(QRectF(rect()), labelBandRadius), Palette::color(Palette::Token::fill));
    }
    QLabel::paintEvent(event);
  }
};

// The licence text on a rounded card of the window colour.
class HelpLicenceCard final : public QWidget {
 public:
  HelpLicenceCard(const QString& text, const QString& name, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(licenceCardPadding, licenceCardPadding, licenceCardPadding, licenceCardPadding);
    auto* licence = new LicenceTextView(text, this);
    licence->setAccessibleName(name);
    layout->addWidget(licence);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), licenceCardRadius), Palette::color(Palette::Token::window));
  }
};

QWidget* licenceView(const Acknowledgement& acknowledgement, QWidget* parent) {
  auto* column = new QWidget(parent);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 4, 0, 0);
  layout->setSpacing(6);
  const QString line = shown(HelpContent::line(acknowledgement));
  QLabel* title = makeHelpText(column, line, TextStyle::headline, QFont::DemiBold, Palette::Token::textPrimary);
  // One short line: a wrapping label would be measured again at every pass over a long page.
  title->setWordWrap(false);
  layout->addWidget(title);
  // White space around the licence text is cut off, so that it adds no blank lines inside the
  // card. The result is a view that need not end in a zero byte, hence the explicit length below.
  const std::string_view text = UnicodeText::trimmed(acknowledgement.text, &UnicodeText::isWhiteSpace);
  layout->addWidget(new HelpLicenceCard(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                                        shown(L10n::Shell::acknowledgementText(acknowledgement.name)), column));
  return column;
}

}  // namespace

QLabel* makeHelpText(QWidget* parent, const QString& text, TextStyle style, QFont::Weight weight,
                     Palette::Token color) {
  QLabel* label = makeNoteLabel(parent, color, text);
  label->setFont(textFont(style, weight));
  return label;
}

// The kind decides which fields are read: steps for numbered steps, text and keys for a shortcut,
// the acknowledgement for a licence, and the text alone for the rest. A new kind needs its own
// case here.
QWidget* makeHelpBlockView(const HelpBlock& block, QWidget* parent) {
  switch (block.kind) {
    case HelpBlock::Kind::paragraph: {
      const QString text = shown(block.text);
      QLabel* paragraph = makeHelpText(parent, text, TextStyle::body, QFont::Normal, Palette::Token::textPrimary);
      setKeysSpokenInWords(*paragraph, text);
      return paragraph;
    }
    case HelpBlock::Kind::heading: {
      const QString text = shown(block.text);
      QLabel* heading = makeHelpText(parent, text, TextStyle::headline, QFont::DemiBold, Palette::Token::textPrimary);
      heading->setContentsMargins(0, 6, 0, 0);
      setKeysSpokenInWords(*heading, text);
      return heading;
    }
    case HelpBlock::Kind::label:
      return new HelpLabelBand(shown(block.text), parent);
    case HelpBlock::Kind::steps:
      return new NumberedStepsView(block.steps, parent);
    case HelpBlock::Kind::shortcut:
      return new ShortcutRowView(block.text, block.keys, parent);
    case HelpBlock::Kind::licence:
      // A block of this kind must carry its acknowledgement, which is dereferenced here.
      return licenceView(*block.acknowledgement, parent);
  }
  // Reached by a kind that matches no case above; an empty widget spares callers a null test.
  return new QWidget(parent);
}

}  // namespace quorvel
