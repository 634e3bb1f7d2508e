// The Recording pane over the capture bar model on the settings file the application keeps: off at
// first, on as a new store reads the same file, and on then off leaves what was there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>

#include "CaptureBar/Doubles/FakeHotKeyRegistrar.h"
#include "CaptureBar/Keys/AnsiKeyLabels.h"
#include "CaptureBarFixture.h"
#include "ProductServices/Settings/LiveCaptureSettings.h"
#include "ProductServices/Settings/LiveLibraryPreferences.h"
#include "ProductUI/Widgets/Settings/RecordingPaneView.h"
#include "QuorvelCore/Product/NumberLocale.h"

namespace quorvel::testing {
namespace {

class RecordingPaneOnTheLiveStoreTest : public CaptureBarTest {
 protected:
  RecordingPaneOnTheLiveStoreTest() { NumberLocale::useC(); }

  // The pane of a run that opens the settings file anew.
  std::unique_ptr<RecordingPaneView> paneOfANewRun() {
    store = std::make_shared<LiveCaptureSettings>(std::make_shared<LiveLibraryPreferences>(folder / "settings.json"));
    bar = CaptureBarModel::make(main, pipeline, lister, displays, store, permission, clock, recordings, pixels);
    capture = std::make_shared<CaptureSettingsModel>(bar, std::make_shared<FakeHotKeyRegistrar>(main),
                                                     std::make_shared<AnsiKeyLabels>());
    return std::make_unique<RecordingPaneView>(capture, bar);
  }

  int argc = 1;
  char name[24] = "ProductServicesTests";
  char* argv[2] = {name, nullptr};
  QApplication application{(::setenv("QT_QPA_PLATFORM", "offscreen", 1), argc), argv};
  std::shared_ptr<LiveCaptureSettings> store;
  std::shared_ptr<CaptureBarModel> bar;
  std::shared_ptr<CaptureSettingsModel> capture;
};

TEST_F(RecordingPaneOnTheLiveStoreTest, SoundsAreOffAtFirstStayOnForTheNextRunAndOnThenOffRestores) {
  auto first = paneOfANewRun();
  EXPECT_FALSE(first->microphone()->isChecked());
  EXPECT_FALSE(first->systemSound()->isChecked());
  const CaptureOptions before = store->loadCaptureOptions();
  first->microphone()->click();
  first->systemSound()->click();
  first.reset();

  auto second = paneOfANewRun();
  EXPECT_TRUE(second->microphone()->isChecked());
  EXPECT_TRUE(second->systemSound()->isChecked());
  second->microphone()->click();
  second->systemSound()->click();
  second.reset();

  auto third = paneOfANewRun();
  EXPECT_FALSE(third->microphone()->isChecked());
  EXPECT_FALSE(third->systemSound()->isChecked());
  EXPECT_EQ(store->loadCaptureOptions(), before);
}

}  // namespace
}  // namespace quorvel::testing
