// The capture bar, shot preview and capture settings samples: what each is built over, and where the
// capture bar preview writes its screenshots.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "CaptureBar/Doubles/CaptureBarPreview.h"
#include "CaptureBar/Doubles/CaptureSettingsSample.h"
#include "CaptureBar/Doubles/ShotPreviewSample.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/Eventually.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Points XDG_RUNTIME_DIR at a scratch folder for the length of a test, so that the previews put
// their folder there and the user's real one stays untouched. The executor is run by hand, and a
// test has to run it after its last action.
class CaptureBarSamplesTest : public ::testing::Test {
 protected:
  // The user's temporary folder lies in this test's own folder.
  void SetUp() override {
    // An unset variable leaves the optional empty, which differs from a variable set to empty
    // text. TearDown then removes the variable instead of setting it.
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) runtime_ = old;
    ::setenv("XDG_RUNTIME_DIR", scratch.path().c_str(), 1);
  }
  void TearDown() override {
    runtime_ ? ::setenv("XDG_RUNTIME_DIR", runtime_->c_str(), 1) : ::unsetenv("XDG_RUNTIME_DIR");
  }

  // A full-screen shot of the sample display, waited for until it has ended, done or failed. Its file is
  // there before its end: the shot then resumes on `main` once more, which must not outlive the test.
  void takeShot(CaptureBarPreview& preview) {
    // The bar is presented and run until idle before the pointer goes down, since the press on the
    // display is what takes the full-screen shot. A failed ASSERT returns from this helper alone,
    // so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    preview.model->present(CaptureEntry::shot(ShotMode::fullScreen));
    main.runUntilIdle();
    preview.model->pointerDown({10, 10}, DisplayID{1});
    // The executor is run again on each try, because the shot needs it to carry on after work done
    // elsewhere.
    ASSERT_TRUE(testing::eventually([&] {
      main.runUntilIdle();
      const CaptureBarStage& stage = preview.model->stage();
      return stage.is<CaptureBarStage::Done>() || stage.is<CaptureBarStage::Failed>();
    })) << "the shot neither was taken nor failed";
  }

  static bool holdsPicture(const fs::path& folder) {
    // Iterating over a missing folder would throw, so a folder that was never made counts as
    // holding no picture.
    if (!fs::is_directory(folder)) return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".png") return true;
    }
    return false;
  }

  testing::TemporaryFolder scratch;
  ManualExecutor main;

 private:
  std::optional<std::string> runtime_;
};

TEST_F(CaptureBarSamplesTest, APreviewShotIsWrittenIntoAPrivateFolderOfTheUsersOwn) {
  CaptureBarPreview preview(main, FixedDisplayLister::sampleLayout(), CaptureOptions{}, false);
  const fs::path folder = CaptureBarPreview::folder();
  EXPECT_EQ(folder, scratch / ProductIdentity::current().slug() / "capture-preview");
  struct stat made {};
  // lstat does not follow a link, so a link to a folder would fail the S_ISDIR check where stat
  // would let it pass.
  ASSERT_EQ(::lstat(folder.c_str(), &made), 0);
  EXPECT_TRUE(S_ISDIR(made.st_mode)) << "a real folder, not a link";
  // The mask drops the file type bits. What is left, 0700, gives access to the owner and to nobody
  // else.
  EXPECT_EQ(made.st_mode & 0777, 0700U);
  EXPECT_EQ(made.st_uid, ::getuid());

  ASSERT_NO_FATAL_FAILURE(takeShot(preview));
  EXPECT_TRUE(holdsPicture(folder));
  // Lets the work begun by the dismissal end while the preview and the executor still exist.
  preview.model->dismiss();
  main.runUntilIdle();
}

TEST_F(CaptureBarSamplesTest, APreviewWritesNothingThroughALinkPlantedWhereItsFolderGoes) {
  const fs::path elsewhere = scratch / "elsewhere";
  fs::create_directories(elsewhere);
  // The parent has to exist before the link can be made in it, and the link has to be in place
  // before the preview is built.
  fs::create_directories(CaptureBarPreview::folder().parent_path());
  fs::create_directory_symlink(elsewhere, CaptureBarPreview::folder());

  CaptureBarPreview preview(main, FixedDisplayLister::sampleLayout(), CaptureOptions{}, false);
  ASSERT_NO_FATAL_FAILURE(takeShot(preview));
  EXPECT_FALSE(holdsPicture(elsewhere));
  // Stricter than the check for a picture: a file of any other name would fail here too.
  EXPECT_TRUE(fs::is_empty(elsewhere));
  // takeShot accepts either ending, so the failure has to be checked separately.
  EXPECT_TRUE(std::holds_alternative<CaptureBarStage::Failed>(preview.model->stage().value))
      << "the shot fails instead";
  preview.model->dismiss();
  main.runUntilIdle();
}

TEST_F(CaptureBarSamplesTest, WhatEachSampleOffersFollowsWhatItWasAskedFor) {
  const CaptureBarPreview silent(main, FixedDisplayLister::sampleLayout(), CaptureOptions{}, false);
  EXPECT_EQ(silent.launcher, nullptr);
  const CaptureBarPreview recording(main, FixedDisplayLister::sampleLayout(), CaptureOptions{}, true);
  EXPECT_NE(recording.launcher, nullptr);

  ShotPreviewSample plain(main, false, PreviewAutoHide::tenSeconds);
  EXPECT_FALSE(plain.model->showsAnnotate());
  EXPECT_EQ(plain.settings->loadCaptureOptions().previewAutoHide, PreviewAutoHide::tenSeconds);
  const ShotPreviewSample annotating(main, true, PreviewAutoHide::never);
  EXPECT_TRUE(annotating.model->showsAnnotate());
  // The sample carries a fixed time rather than the present one, so it is the same on each run.
  EXPECT_EQ(ShotPreviewSample::shot().capturedAt.time_since_epoch(), std::chrono::seconds(1'791'019'200));
}

TEST_F(CaptureBarSamplesTest, ASettingsSampleWhoseShortcutIsRefusedStillBuilds) {
  // The third argument names the combinations to refuse. The refused one is not registered, yet
  // the model goes on showing it as the shortcut.
  const CaptureSettingsSample refused(main, CaptureOptions{}, {KeyCombination::captureBarDefault});
  EXPECT_TRUE(refused.keys->registered().empty());
  EXPECT_EQ(refused.model->shortcut(), KeyCombination::captureBarDefault);

  const CaptureSettingsSample registered(main, CaptureOptions{});
  EXPECT_EQ(registered.keys->registered().size(), 1U);
}

}  // namespace
}  // namespace quorvel
