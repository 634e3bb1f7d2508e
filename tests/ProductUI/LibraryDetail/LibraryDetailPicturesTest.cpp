// Pictures of the opened-item detail for a person to look at, light and dark, under the build tree
// (library/detail-*.png): a screenshot opened from a search hit at fit, with every word boxed and at
// 200 %, one that cannot be read, a GIF, a series, and a header with a long file name.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFont>
#include <QFontMetricsF>
#include <QTest>
#include <QToolButton>

#include "LibraryDetailFixture.h"
#include "ProductUI/LibraryDetail/LibraryDetailView.h"
#include "ProductUI/LibraryDetail/LibraryShotDetailView.h"
#include "ProductUI/Models/Doubles/FakeLibraryFiles.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "Support/Patience.h"
#include "Support/TaskEnd.h"
#include "Support/WidgetPicture.h"
#include "Understanding/Doubles/FakeSeriesPictures.h"

namespace quorvel {
namespace {

constexpr int sampleWidth = 1440;
constexpr int sampleHeight = 900;

// The point is where the text's baseline starts, as QPainter takes it, not the top left corner of
// the text.
struct DrawnLine {
  QString text;
  QPointF at;
};

// White, with lines of text; the recognised text gives each word its box on the picture.
struct TextScreen {
  QImage image;
  RecognisedText text;
};

// Draws each line and builds its recognised text from the same font metrics, so that the boxes lie
// on the drawn words without any real recognition. Boxes are fractions of the picture's width and
// height, measured from the top left corner.
TextScreen textScreen(const std::vector<DrawnLine>& lines) {
  TextScreen screen{QImage(sampleWidth, sampleHeight, QImage::Format_RGB32), {}};
  screen.image.fill(Qt::white);
  QPainter painter(&screen.image);
  QFont font = painter.font();
  // A size in pixels keeps the text the same on screens of different resolution, which a size in
  // points would not.
  font.setPixelSize(34);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  const QFontMetricsF metrics(font);
  for (const DrawnLine& line : lines) {
    painter.drawText(line.at, line.text);
    RecognisedLine recognised{line.text.toStdString(), {}, 1, {}};
    double x = line.at.x();
    // The baseline less the ascent is the top of the letters; for a baseline at 180 the box starts
    // at (180 - ascent) / 900.
    const double top = (line.at.y() - metrics.ascent()) / sampleHeight;
    const double height = metrics.height() / sampleHeight;
    for (const QString& word : line.text.split(QLatin1Char(' '))) {
      const double width = metrics.horizontalAdvance(word);
      recognised.words.push_back({word.toStdString(), {x / sampleWidth, top, width / sampleWidth, height}});
      // Moves to the start of the next word: the width of this one and of the space that split()
      // removed.
      x += width + metrics.horizontalAdvance(QLatin1Char(' '));
    }
    // There is a first and a last word even for an empty line, because split() then gives one
    // empty piece.
    const NormalisedRect& first = recognised.words.front().box;
    const NormalisedRect& last = recognised.words.back().box;
    // The line's box runs from the left edge of its first word to the right edge of its last.
    recognised.box = {first.x, top, last.x + last.width - first.x, height};
    screen.text.lines.push_back(recognised);
  }
  return screen;
}

// Joins the shared fixture's held pictures, texts and executor to real detail models, with fakes
// for the series and the files. A test opens an item, answers the load it asks for and saves what
// the frame then shows.
class LibraryDetailPictures : public ::testing::Test, protected testing::DetailContextFixture {
 protected:
  void SetUp() override {
    Palette::follow(appearance);
    LibraryDetailModels::Parts parts;
    parts.texts = texts;
    parts.retrier = retrier;
    parts.pasteboard = pasteboard;
    parts.seriesPictures = std::make_shared<FakeSeriesPictures>(4, 3, "/library/Screenshot Series");
    parts.revealer = std::make_shared<FakeLibraryFiles>();
    models = std::make_shared<LibraryDetailModels>(main, parts);
  }

  // The test ends in the dark look, so the source is set back to its default values.
  void TearDown() override { appearance.set({}); }

  // A frame in a window of the library's size, showing `opened`, its full picture answered.
  std::unique_ptr<LibraryDetailView> show(const LibraryOpenedDetail::Opened& opened, const QImage& picture) {
    // The first settle() lets the opened content ask for its picture; the newest held load is then
    // the one to answer, and the second settle() brings the answer onto the screen. The item must
    // therefore ask for a load before that first settle() is over. A null picture answers that
    // there is none.
    auto frame = std::make_unique<LibraryDetailView>(
        main, main, models, context.thumbnails, Calendar{"UTC"}, LibraryDetailContents::standard(), [] {}, nullptr);
    frame->resize(1100, 640);
    frame->show();
    frame->open(opened);
    settle();
    pictures->answer(pictures->held.size() - 1, picture);
    settle();
    return frame;
  }

  void save(QWidget& widget, const std::string& name, bool dark) {
    // Work and events still waiting are run first, or the picture could show the widget before its
    // last change.
    settle();
    EXPECT_TRUE(testing::savePicture(widget, "library",
                                     QString::fromStdString("detail-" + name + (dark ? "-dark" : "-light"))));
  }

  ManualAppearanceSource appearance;
  std::shared_ptr<LibraryDetailModels> models;
};

TEST_F(LibraryDetailPictures, forAPersonToLookAt) {
  // The third line holds tags and a percent placeholder, so that a person can see whether they
  // appear as plain characters.
  const TextScreen screen = textScreen({{QStringLiteral("Quarterly garden budget review"), {120, 180}},
                                        {QStringLiteral("Seeds, soil and a new hose"), {120, 260}},
                                        {QStringLiteral("<b>x</b> <img src=/etc/hostname> %1"), {120, 340}}});
  for (const bool dark : {false, true}) {
    // Without motion the marks are drawn whole at once.
    appearance.set({dark, false, true});
    LibraryItem shot = testing::readShot(1, sampleWidth, sampleHeight);
    shot.fileURL = "/library/Screenshot 2026-12-14 at 10.15.42.png";
    texts->set(LibraryItemTexts{screen.text, {}, {}, {}}, shot.id);
    SearchMatch found = samples::match("garden");
    // The second word of the first line is "garden", the word searched for, so the hit's mark
    // belongs around it.
    found.boxes = {screen.text.lines[0].words[1].box};
    const SearchHit hit = samples::hit(shot, SearchSource::shotText, {found});
    {
      const auto frame = show({shot, hit, 1}, screen.image);
      save(*frame, "shot-fit", dark);
      auto* view = dynamic_cast<LibraryShotDetailView*>(frame->content());
      ASSERT_NE(view, nullptr);
      // Nothing clicks the switch again before the 200 % picture, which is taken from this same
      // view.
      view->highlightSwitch()->click();
      save(*frame, "shot-words", dark);
      while (view->layout().factor < 2) view->zoomInButton()->click();
      save(*frame, "shot-200", dark);
    }
    {
      // The new id matters: the recognised words were stored under the first shot's id, so this
      // item has none.
      LibraryItem lost = shot;
      lost.id = samples::id(2);
      lost.indexing.shotText = IndexingState::failed;
      const auto frame = show({lost, std::nullopt, 2}, QImage());
      save(*frame, "shot-unreadable", dark);
    }
    {
      LibraryItem gif = testing::readShot(3, 480, 300);
      gif.kind = LibraryItemKind::gif;
      gif.fileURL = "/library/Recording 2026-12-14 at 10.20.00.gif";
      const auto frame = show({gif, std::nullopt, 3}, testing::filledPicture(480, 300, QColor(0x6B8E23)));
      save(*frame, "gif", dark);
    }
    {
      LibraryItem series = samples::item(4, LibraryItemKind::series);
      series.fileURL = "/library/Screenshot Series 2026-12-14 at 10.30.00";
      series.indexing.seriesText = IndexingState::done;
      texts->set(LibraryItemTexts{{},
                                  {},
                                  {},
                                  std::vector<ShownText>{{"Quarterly garden budget review", 0, 5},
                                                         {"Seeds, soil and a new hose", 0, 2}}},
                 series.id);
      // show() cannot be used here: it answers the newest load as soon as the main executor has
      // settled, while a series asks for its picture only after its listing has come back from
      // another thread.
      const auto frame = std::make_unique<LibraryDetailView>(
          main, main, models, context.thumbnails, Calendar{"UTC"}, LibraryDetailContents::standard(), [] {}, nullptr);
      frame->resize(1100, 640);
      frame->show();
      frame->open({series, std::nullopt, 4});
      // The series is listed on the shared pool, which comes back to the main executor; then its pictures
      // are asked for.
      const auto asked = [&] {
        // The main executor runs only when told to, so the condition itself has to run it on each
        // check; otherwise the finished listing would never be taken up.
        return QTest::qWaitFor(
            [&] {
              main.runUntilIdle();
              return pictures->held.size() >= 4;
            },
            testing::patienceMs);
      };
      if (!asked()) testing::stopAtHang("the series' listing", asked);
      // The shot, the unreadable shot and the GIF asked for one load each, so the series' load is
      // the fourth, at index 3.
      ASSERT_EQ(pictures->held.size(), 4u);
      pictures->answer(3, screen.image);
      save(*frame, "series", dark);
    }
    {
      LibraryItem named = testing::readShot(5, 800, 500);
      named.fileURL =
          "/library/Screenshot 2026-12-14 at 10.15.42 of the quarterly garden budget review with every receipt "
          "for seeds, soil, tools and a new hose.png";
      // Scaled to the 800 × 500 pixels that the item claims.
      const auto frame = show({named, std::nullopt, 5}, screen.image.scaled(800, 500));
      // Narrowed after opening, so that the header has to fit the long name into less room than it
      // was first given.
      frame->resize(760, 480);
      save(*frame, "long-name", dark);
    }
    // Loads still waiting are answered before their continuations are dropped. The three lists
    // share one index and are emptied together, so the dark round counts its loads from 0 again,
    // as the series' wait for four loads needs.
    pictures->answerRest();
    settle();
    pictures->asked.clear();
    pictures->held.clear();
    pictures->answered.clear();
  }
}

}  // namespace
}  // namespace quorvel
