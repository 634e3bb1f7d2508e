// Draws every button style, pill, card, surface and marker in the four appearances and writes one
// PNG per appearance under the build tree (look/<appearance>.png), for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/Card.h"
#include "ProductUI/Widgets/Look/CaptureFrame.h"
#include "ProductUI/Widgets/Look/CaptureSurface.h"
#include "ProductUI/Widgets/Look/Marker.h"
#include "ProductUI/Widgets/Look/MarkerHitSwipe.h"
#include "ProductUI/Widgets/Look/MarkerPictureSwipes.h"
#include "ProductUI/Widgets/Look/MarkerText.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StatusPill.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "Support/Patience.h"
#include "Support/TestFolders.h"

namespace quorvel {
namespace {

using Palette::Appearance;

// A stand-in picture for the picture marker: bands of colour under a line of dark text.
class Picture final : public QWidget {
 public:
  // The fixed size is in force at once, so fillSheet can use rect() before any layout has run.
  explicit Picture(QWidget* parent) : QWidget(parent) { setFixedSize(260, 90); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor colors[] = {QColor(0x4A, 0x90, 0xD9), QColor(0xF0, 0xF0, 0xF0), QColor(0x6B, 0xBF, 0x59)};
    // Three bands of 30 px fill the height of 90. The text below is centred on y = 35, so it runs
    // close to the border between the first two bands at y = 30.
    for (int band = 0; band < 3; ++band) painter.fillRect(QRect(0, band * 30, 260, 30), colors[band]);
    painter.setPen(Qt::black);
    painter.drawText(QRect(16, 20, 240, 30), Qt::AlignLeft | Qt::AlignVCenter, "Invoice total 1,280.00");
  }
};

// Adds a titled line to the sheet and returns the box that takes its widgets. The sheet must
// already have a layout, because the box is added to it here.
QWidget* row(QWidget* sheet, const QString& title) {
  auto* box = new QWidget(sheet);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  auto* label = new QLabel(title, box);
  // One width for the titles makes the widgets of all rows start at the same x.
  label->setFixedWidth(130);
  layout->addWidget(label);
  sheet->layout()->addWidget(box);
  return box;
}

// The cast is unchecked, so box must come from row(), which gives it a QHBoxLayout.
void add(QWidget* box, QWidget* widget) { static_cast<QHBoxLayout*>(box->layout())->addWidget(widget); }

StyledButton* button(QWidget* box, ButtonLabel label, std::unique_ptr<CaptureButtonStyle> style, bool enabled = true,
                     bool pressed = false) {
  auto* made = new StyledButton(std::move(label), std::move(style), box);
  made->setEnabled(enabled);
  // Sets the pressed look without a mouse, and it stays until the picture is taken.
  made->setDown(pressed);
  add(box, made);
  return made;
}

void fillSheet(QWidget* sheet) {
  // Must come first, since row() reaches for the sheet's layout.
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setSpacing(14);

  QWidget* entries = row(sheet, "entry");
  button(entries, {"Area", "rectangle.dashed"}, std::make_unique<CaptureEntryButtonStyle>(true, 64));
  button(entries, {"Window", "app.window"}, std::make_unique<CaptureEntryButtonStyle>(false, 64));
  button(entries, {"Screen", "display"}, std::make_unique<CaptureEntryButtonStyle>(false, 64), true, true);
  button(entries, {"Record", "record.circle"}, std::make_unique<CaptureEntryButtonStyle>(true, 64), false);
  button(entries, {"Series", "square.stack.3d.down.right"}, std::make_unique<CaptureEntryButtonStyle>(false, 48),
         false);
  button(entries, {"Annotate", "pencil.tip.crop.circle"}, std::make_unique<CaptureEntryButtonStyle>(false, 52));
  button(entries, {"Copy", "doc.on.doc"}, std::make_unique<CaptureEntryButtonStyle>(false, 52));
  button(entries, {"Show", "folder"}, std::make_unique<CaptureEntryButtonStyle>(false, 52));
  button(entries, {"Delete", "trash"}, std::make_unique<CaptureEntryButtonStyle>(false, 52));

  QWidget* texts = row(sheet, "primary, secondary");
  button(texts, {"Capture", {}}, std::make_unique<CapturePrimaryButtonStyle>());
  button(texts, {"Capture", {}}, std::make_unique<CapturePrimaryButtonStyle>(), true, true);
  button(texts, {"Capture", {}}, std::make_unique<CapturePrimaryButtonStyle>(), false);
  StyledButton* focused = button(texts, {"Cancel", {}}, std::make_unique<CaptureSecondaryButtonStyle>());
  button(texts, {"Cancel", {}}, std::make_unique<CaptureSecondaryButtonStyle>(), true, true);
  button(texts, {"Not now", {}}, std::make_unique<CaptureSecondaryButtonStyle>(true));
  button(texts, {"Not now", {}}, std::make_unique<CaptureSecondaryButtonStyle>(true), false);
  // The test looks the button up by this name once fillSheet has returned, to give it the keyboard
  // focus.
  focused->setObjectName("focused");

  QWidget* chips = row(sheet, "chip, round");
  button(chips, {"Computer sound", "speaker.wave.2"}, std::make_unique<CaptureChipButtonStyle>(true));
  button(chips, {"Microphone", "mic.slash"}, std::make_unique<CaptureChipButtonStyle>(false));
  button(chips, {"Timer", "timer"}, std::make_unique<CaptureChipButtonStyle>(false), true, true);
  for (const char* symbol : {"xmark", "ellipsis.circle", "nosign", "speaker.slash", "mic"}) {
    // The label has no text, so the symbol alone identifies the button.
    button(chips, {{}, symbol}, std::make_unique<CaptureRoundButtonStyle>());
  }
  button(chips, {{}, "xmark"}, std::make_unique<CaptureRoundButtonStyle>(), true, true);

  QWidget* pills = row(sheet, "pill");
  using Style = StatusPill::Style;
  add(pills, new StatusPill("Neutral", Style::neutral));
  add(pills, new StatusPill("Accent", Style::accent));
  add(pills, new StatusPill("Recording", Style::recording));
  add(pills, new StatusPill("Warning", Style::warning, true));
  add(pills, new StatusPill("Error", Style::error, true));
  add(pills, new StatusPill("Success", Style::success));
  auto* elided = new StatusPill("A pill whose text is far too long for it", Style::neutral, true);
  // Narrower than the text needs, which forces the pill to shorten it.
  elided->setFixedWidth(110);
  add(pills, elided);

  QWidget* cards = row(sheet, "card, surface");
  auto* standardText = new QLabel("Speech files are not installed.");
  add(cards, new Card(Card::standardInsets, standardText));
  auto* flushText = new QLabel("Flush content");
  // Its own background and the expanding size policy make the edge of the content visible, so the
  // picture shows how far it reaches inside a flush card.
  flushText->setAutoFillBackground(true);
  flushText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  add(cards, new Card(Card::flush, flushText));
  auto* surface = new CaptureSurface(cards);
  auto* surfaceLayout = new QHBoxLayout(surface);
  surfaceLayout->setContentsMargins(10, 8, 10, 8);
  // These two buttons are made directly because button() would put them into the layout of the
  // row, not into that of the surface.
  surfaceLayout->addWidget(
      new StyledButton({"Area", "rectangle.dashed"}, std::make_unique<CaptureEntryButtonStyle>(true, 64), surface));
  surfaceLayout->addWidget(new StyledButton({"Capture", {}}, std::make_unique<CapturePrimaryButtonStyle>(), surface));
  add(cards, surface);

  QWidget* markers = row(sheet, "marker");
  add(markers, new MarkerTextModifier("invoice total", true, Palette::Token::textPrimary));
  add(markers, new MarkerTextModifier("not marked", false, Palette::Token::textSecondary));
  auto* picture = new Picture(markers);
  // The first two areas are 16 px high from y = 27, so they share the text's centre line at 35 and
  // cross the band border at 30. The third lies within the lowest band, from 62 to 82. The
  // rectangle after the list repeats the first area.
  auto* swipes = new MarkerPictureSwipes({QRectF(16, 27, 58, 16), QRectF(80, 27, 40, 16), QRectF(150, 62, 80, 20)},
                                         QRectF(16, 27, 58, 16), picture);
  // No layout manages the swipes, so they are stretched over the picture by hand and share its
  // coordinates.
  swipes->setGeometry(picture->rect());
  add(markers, picture);
  auto* track = new QWidget(markers);
  track->setFixedSize(120, 24);
  track->setAutoFillBackground(true);
  auto* hit = new MarkerHitSwipe(track);
  // Also placed by hand: 22 px wide from x = 40 on a track of 120, with 2 px free above and below.
  hit->setGeometry(40, 2, 22, 20);
  add(markers, track);
  auto* onWindow = new CaptureFrame(CaptureFrame::Style::onWindow, 6, markers);
  onWindow->setFixedSize(60, 40);
  add(markers, onWindow);
}

const char* fileName(Appearance appearance) {
  switch (appearance) {
    case Appearance::light:
      return "light.png";
    case Appearance::dark:
      return "dark.png";
    case Appearance::highContrastLight:
      return "high-contrast-light.png";
    case Appearance::highContrastDark:
      return "high-contrast-dark.png";
  }
  // Reached only by a value outside the four enumerators. It gives the function a result on every
  // path.
  return "light.png";
}

TEST(LookPictures, AreWrittenForEveryAppearance) {
  const QDir folder(QString(quorvel::testing::testBinaryFolder()) + "/look");
  // mkpath(".") creates the folder itself with any missing parents, and succeeds when it already
  // exists.
  ASSERT_TRUE(folder.mkpath("."));
  ManualAppearanceSource source;
  // Followed once. Each later source.set() then changes the appearance that the palette gives out.
  Palette::follow(source);
  for (const Appearance appearance : Palette::allAppearances) {
    // Set before the sheet is built, so its widgets start out in this appearance. The last flag
    // leaves motion on, which is why drawing at once is asked for separately below.
    source.set(DesktopAppearance{Palette::isDark(appearance), Palette::isHighContrast(appearance), false});
    // A new sheet for each appearance, so no focus or widget state carries over from the picture
    // before.
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    // Without this the grab could catch the markers in the middle of their swipe, as it is taken
    // soon after the sheet is shown.
    Marker::setDrawsAtOnce(&sheet, true);
    fillSheet(&sheet);
    sheet.setMinimumWidth(1000);
    sheet.show();
    sheet.activateWindow();
    // The focus set next takes effect only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet, testing::patienceMs));
    // The reason matters: the focus ring appears for focus from the keyboard, and a plain
    // setFocus() would not say that it came from there.
    sheet.findChild<QWidget*>("focused")->setFocus(Qt::TabFocusReason);
    const QImage image = sheet.grab().toImage();
    const QString path = folder.filePath(fileName(appearance));
    EXPECT_TRUE(image.save(path)) << path.toStdString();
  }
}

}  // namespace
}  // namespace quorvel
