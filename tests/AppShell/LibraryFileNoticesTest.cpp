// The library's notices around a file that leaves, with no window made, the markup editor only, and
// both the editor and the export window.
#include "AppShell/Services/LibraryFileNotices.h"

#include <gtest/gtest.h>

#include <memory>

#include "Export/Doubles/ExportSample.h"
#include "Markup/Doubles/MarkupEditorSample.h"
#include "OffscreenApplication.h"
#include "ProductUI/Widgets/Export/ExportController.h"
#include "ProductUI/Widgets/Markup/MarkupEditorController.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Support/Eventually.h"

namespace quorvel {
namespace {

const std::filesystem::path noticeShot = "/library/Shot.png";
const std::filesystem::path noticeRecording = "/library/Talk.mov";

class LibraryFileNoticesTest : public ::testing::Test {
 protected:
  // This body runs after the members below are built but before a test body does, so the
  // controllers, which are made only inside tests, find the application in place.
  LibraryFileNoticesTest() { testing::offscreenApplication(); }

  void makeEditor() {
    editor = MarkupEditorController::make(main, markup.model, CaptureWindowing::offscreen({0, 0}, false));
    markup.model->done();
    editor->annotate(SavedShot{noticeShot, {}, 100, 80, "Notes"});
    ASSERT_TRUE(settlesIn(MarkupWindowPhase::editing())) << "the editor never came to edit";
    ASSERT_TRUE(editor->isShown());
  }
  // The picture is read on the thread pool and comes back through the main executor.
  bool settlesIn(const MarkupWindowPhase& phase) {
    // Each poll drains the main executor before it looks at the phase. Nothing else runs that
    // executor while the test waits, so without the drain the phase could not move on.
    return testing::eventually([&] {
      main.runUntilIdle();
      return markup.model->phase() == phase;
    });
  }
  void makeExportWindow() {
    exports = ExportController::make(exportSample.model, nullptr, CaptureWindowing::offscreen({0, 0}, false));
    // The exporter double gets its source before the recording is opened. After that one drain has
    // to bring the window up, with no polling as for the editor.
    exportSample.exporter->setSource(
        ExportSource(noticeRecording, {640, 400}, ExportFrames::regular(60, 30), 30, true, false));
    exports->exportRecording(noticeRecording, ExportFormat::mp4);
    main.runUntilIdle();
    ASSERT_TRUE(exports->isShown());
  }

  ManualExecutor main;
  MarkupEditorSample markup{main, MarkupInks([](MarkupColor) { return MarkupInk{0, 0, 0}; }), {100, 80}, 1};
  ExportSample exportSample{main, ExportSample::plainSource()};
  std::shared_ptr<MarkupEditorController> editor;
  std::shared_ptr<ExportController> exports;
  // Declared after both pointers, which are still null when it is built. The tests expect notices
  // to reach windows made later, so it has to look at these two variables at each notice and not
  // keep copies of them.
  LibraryFileNotices notices = LibraryFileNotices::over(editor, exports);
};

TEST_F(LibraryFileNoticesTest, WithNothingMadeTheNoticesMakeNothing) {
  notices.willLeave(noticeShot);
  notices.left(noticeShot);
  EXPECT_EQ(editor, nullptr);
  EXPECT_EQ(exports, nullptr);
}

TEST_F(LibraryFileNoticesTest, WithTheEditorOnlyItClosesOnItsOwnFile) {
  makeEditor();
  notices.willLeave(noticeShot);
  EXPECT_TRUE(editor->isShown());
  notices.left(noticeRecording);
  EXPECT_TRUE(editor->isShown());
  // Neither the early notice nor one for another file may close the editor. This one does, but not
  // at once, so the test waits for the empty phase before it checks the window.
  notices.left(noticeShot);
  ASSERT_TRUE(settlesIn(MarkupWindowPhase::empty())) << "the editor never let its picture go";
  EXPECT_FALSE(editor->isShown());
}

TEST_F(LibraryFileNoticesTest, WithBothEachClosesOnItsOwnFileAndAnExportKeepsItsWindow) {
  makeEditor();
  makeExportWindow();
  // The held exporter keeps the export from ending, so the notice below surely arrives while it
  // runs.
  exportSample.exporter->hold(true, false, false);
  exportSample.model->start();
  main.runUntilIdle();
  ASSERT_TRUE(exports->isExporting());
  notices.left(noticeRecording);
  EXPECT_TRUE(exports->isShown()) << "an export runs";
  EXPECT_TRUE(editor->isShown());

  // The cancelled export can only end once the hold is released and the executor drained. The same
  // notice as before then closes the window.
  exportSample.model->cancel();
  exportSample.exporter->release();
  main.runUntilIdle();
  notices.left(noticeRecording);
  EXPECT_FALSE(exports->isShown());
  EXPECT_TRUE(editor->isShown());
  notices.left(noticeShot);
  ASSERT_TRUE(settlesIn(MarkupWindowPhase::empty())) << "the editor never let its picture go";
  EXPECT_FALSE(editor->isShown());
}

}  // namespace
}  // namespace quorvel
