// The pieces that keep a colour Qt was once given (a label's text, a text box's text, an icon drawn in a
// colour, the tray's icon) take the other appearance's colours when the desktop switches while they are
// shown: each piece is built in one appearance, drawn again after the switch, and its ink looked for in
// the pixels, both ways.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QToolButton>

#include <functional>
#include <memory>

#include "LookPixels.h"
#include "ProductUI/Models/Detail/LibraryDetailTexts.h"
#include "ProductUI/Models/Help/HelpBlock.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Presentation/StatusTrayItem.h"
#include "ProductUI/Widgets/Help/HelpBlockView.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/SymbolIcon.h"
#include "ProductUI/Widgets/Settings/LicenceTextBox.h"
#include "ProductUI/Widgets/ShotPreview/ShotPreviewView.h"
#include "ShotPreview/ShotPreviewFixture.h"

namespace quorvel::testing {
namespace {

using Draw = std::function<QImage()>;

Draw grabbing(std::shared_ptr<QWidget> widget) {
  widget->show();
  return [widget] {
    QApplication::processEvents();
    return widget->grab().toImage();
  };
}

class AppearanceSwitchTest : public ShotPreviewFixture {
 public:
  Draw shotPreviewStatus() {
    model->show(firstPreviewShot, std::nullopt);
    auto view =
        std::make_shared<ShotPreviewView>(main, model, previewSamplePicture(640, 400), firstPreviewShot.fileURL);
    view->adjustSize();
    view->show();
    return [view] {
      QApplication::processEvents();
      return view->statusLine()->grab().toImage();
    };
  }

 protected:
  void SetUp() override { Palette::follow(appearance); }
  void TearDown() override {
    appearance.set(DesktopAppearance{});
    ShotPreviewFixture::TearDown();
  }

  ManualAppearanceSource appearance;
};

struct Piece {
  const char* name;
  // The token the piece's text or symbol is drawn in.
  Palette::Token ink;
  // Made in the appearance in force; what it gives draws it as it is at that moment.
  std::function<Draw(AppearanceSwitchTest&)> make;
};

const Piece pieces[] = {
    {"the shot preview's status line", Palette::Token::textSecondary,
     [](AppearanceSwitchTest& test) { return test.shotPreviewStatus(); }},
    {"the About pane's licence text", Palette::Token::textPrimary,
     [](AppearanceSwitchTest&) {
       auto box = std::make_shared<LicenceTextBox>("MIT License\n\nPermission is hereby granted.", "MIT");
       box->resize(320, LicenceTextBox::boxHeight);
       return grabbing(box);
     }},
    {"a label of a help page", Palette::Token::textSecondary,
     [](AppearanceSwitchTest&) {
       return grabbing(
           std::shared_ptr<QWidget>(makeHelpBlockView(HelpBlock::label(L10n::Library::machineTextLabel()), nullptr)));
     }},
    {"a window's symbol button", Palette::Token::textPrimary,
     [](AppearanceSwitchTest&) {
       auto button = std::make_shared<QToolButton>();
       button->setAutoRaise(true);
       button->setIconSize(QSize(18, 18));
       setSymbolIcon(*button, "trash", 18, Palette::Token::textPrimary);
       return grabbing(button);
     }},
    {"the recording's tray icon", Palette::Token::textPrimary,
     [](AppearanceSwitchTest&) -> Draw {
       auto item = std::make_shared<StatusTrayItem>(nullptr);
       item->update({"", "record.circle", "Recording", "Help"});
       return [item] { return item->icon().pixmap(32).toImage(); };
     }},
};

TEST_F(AppearanceSwitchTest, EveryPieceTakesTheInkOfTheAppearanceItIsSwitchedTo) {
  for (const bool startsDark : {false, true}) {
    const DesktopAppearance from{.dark = startsDark};
    const DesktopAppearance to{.dark = !startsDark};
    for (const Piece& piece : pieces) {
      SCOPED_TRACE(std::string(piece.name) + (startsDark ? ", made dark" : ", made light"));
      const QColor before = Palette::color(piece.ink, Palette::appearance(from));
      const QColor after = Palette::color(piece.ink, Palette::appearance(to));
      appearance.set(from);
      const Draw draw = piece.make(*this);
      ASSERT_GT(shareOf(draw(), before), 0) << "drawn in the ink of the appearance it was made in";

      appearance.set(to);
      EXPECT_GT(shareOf(draw(), after), 0);
    }
  }
}

}  // namespace
}  // namespace quorvel::testing
