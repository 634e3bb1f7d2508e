/*
 * Checks the small value types an export is described with: microphone gain, option enums, size
 * estimate, errors, destination and source. Most cases are tables of input and expected result,
 * covering both accepted values and rejected ones, which come back as an empty optional. Errors
 * start as an errno or a media library code and become either a named kind or a failure that keeps
 * its number. The source takes a finished frame list and derives its cuts from it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <optional>
#include <vector>

#include "Export/Values/ExportDestination.h"
#include "Export/Values/ExportError.h"
#include "Export/Values/ExportEstimate.h"
#include "Export/Values/ExportKind.h"
#include "Export/Values/ExportSource.h"

namespace quorvel {
namespace {

TEST(ExportKind, MicrophoneGainIsAFiniteLevelAboveZeroAtMostTwo) {
  struct Case {
    std::optional<double> level;
    std::optional<double> gain;
  };
  // Zero, negative, NaN, infinite and absent levels all mean no gain. Finite levels above 2 are
  // held at 2, so 9.0 gives 2.0.
  for (const Case& c : std::vector<Case>{{-0.5, std::nullopt},
                                         {0.0, std::nullopt},
                                         {NAN, std::nullopt},
                                         {INFINITY, std::nullopt},
                                         {std::nullopt, std::nullopt},
                                         {2.0, 2.0},
                                         {9.0, 2.0},
                                         {0.5, 0.5}}) {
    // The -99 is just a label for an absent level in the failure message.
    EXPECT_EQ(ExportMicrophone{c.level}.gain(), c.gain) << c.level.value_or(-99);
  }
}

TEST(ExportKind, RawValuesAreReadExactly) {
  // GIF delays are whole hundredths of a second: 100 / 25 = 4 and 100 / 20 = 5. At 30 frames the
  // delay would be 3.33, and that rate is refused below.
  EXPECT_EQ(delayCentiseconds(ExportGIFFrameRate::fps25), 4);
  EXPECT_EQ(delayCentiseconds(ExportGIFFrameRate::fps20), 5);
  EXPECT_EQ(exportGIFWidth(400), std::nullopt);
  EXPECT_EQ(exportGIFWidth(640), ExportGIFWidth::w640);
  EXPECT_EQ(exportGIFFrameRate(25), ExportGIFFrameRate::fps25);
  EXPECT_EQ(exportGIFFrameRate(30), std::nullopt);
  EXPECT_EQ(exportVideoCodec("hevc"), ExportVideoCodec::hevc);
  // Matching is exact, including letter case; near misses give nothing instead of the closest
  // option.
  EXPECT_EQ(exportVideoCodec("H264"), std::nullopt);
  EXPECT_EQ(exportPictureSize(rawValue(ExportPictureSize::upTo1080p)), ExportPictureSize::upTo1080p);
  EXPECT_EQ((ExportKind{ExportGIFOptions{}}.fileExtension()), "gif");
  EXPECT_EQ((ExportKind{ExportMovieOptions{}}.fileExtension()), "mp4");
}

TEST(ExportEstimate, IsExactWhenEveryFrameWasSampled) {
  // The last two numbers decide: 120 against 104 is an estimate, 80 against 80 is exact.
  EXPECT_FALSE((ExportEstimate{0, 120, 104}.isExact()));
  EXPECT_TRUE((ExportEstimate{0, 80, 80}.isExact()));
}

TEST(ExportError, MapsErrnoValues) {
  const auto of = ExportError::of;
  using Kind = ExportError::Kind;
  struct Case {
    int error;
    ExportError mapped;
  };
  // Several errno values share a kind, because the user's remedy is the same. The rest keep their
  // number through failed.
  for (const Case& c : std::vector<Case>{{EPERM, of(Kind::folderNotWritable)},
                                         {EACCES, of(Kind::folderNotWritable)},
                                         {EROFS, of(Kind::folderNotWritable)},
                                         {ENOSPC, of(Kind::diskFull)},
                                         {EDQUOT, of(Kind::diskFull)},
                                         {ENOENT, ExportError::failed(ENOENT)}}) {
    EXPECT_EQ(ExportError::fromPosixCode(c.error), c.mapped) << c.error;
  }
}

TEST(ExportError, MapsMediaCodes) {
  using Kind = ExportError::Kind;
  // The media library's own tags are negative four-letter codes, far below any negated errno.
  const int endOfFileTag = -static_cast<int>('E' | ('O' << 8) | ('F' << 16) | (' ' << 24));
  struct Case {
    int code;
    ExportError mapped;
    // The media library's code the failure names again.
    std::optional<int> named;
  };
  // A negated errno is turned positive before it is mapped, so -EIO is stored as EIO and mediaCode
  // negates it back. A library tag is stored as it is and returned unchanged. Named kinds carry no
  // number to give back, and 0 names no media code either.
  for (const Case& c : std::vector<Case>{{0, ExportError::failed(0), std::nullopt},
                                         {-ENOSPC, ExportError::of(Kind::diskFull), std::nullopt},
                                         {-EACCES, ExportError::of(Kind::folderNotWritable), std::nullopt},
                                         {-EIO, ExportError::failed(EIO), -EIO},
                                         {endOfFileTag, ExportError::failed(endOfFileTag), endOfFileTag},
                                         // A positive code is named as a system error's.
                                         {7, ExportError::failed(7), -7}}) {
    EXPECT_EQ(ExportError::fromMediaCode(c.code), c.mapped) << c.code;
    EXPECT_EQ(ExportError::fromMediaCode(c.code).mediaCode(), c.named) << c.code;
  }
  // A small negative number is not in the range of the library's tags, so it must not be reported
  // as one.
  EXPECT_EQ(ExportError::failed(-3).mediaCode(), std::nullopt) << "the export's own code";
}

TEST(ExportDestination, ChosenFileGivesFolderNameAndReplacedFile) {
  // The extension is matched without regard to case and cut from the base name, while the replaced
  // path keeps the spelling it was given.
  const auto clip = ExportDestination::chosen("/Movies/Clip.MP4", true);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->folder, "/Movies");
  EXPECT_EQ(clip->baseName, "Clip");
  EXPECT_EQ(clip->replaces, std::filesystem::path("/Movies/Clip.MP4"));

  // Another extension stays part of the base name. The existing file is then not the one replaced,
  // even though the second argument is true.
  const auto other = ExportDestination::chosen("/Movies/Clip.mov", true);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->baseName, "Clip.mov");
  EXPECT_FALSE(other->replacesExisting());

  const auto fresh = ExportDestination::chosen("/Movies/Clip.mp4", false);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->baseName, "Clip");
  EXPECT_FALSE(fresh->replacesExisting());

  // None of these ends in a usable file name: the part after the last slash is empty, "." or "..".
  for (const char* folder : {"/", ".", "..", "/Movies/", "/Movies/..", ""}) {
    EXPECT_FALSE(ExportDestination::chosen(folder, true)) << folder;
  }
}

TEST(ExportSource, DurationRunsFromTheFirstFrameAndCutsAreMade) {
  const ExportSource source("/r.mov", {640, 360}, *ExportFrames::make({{15, 10}}, {16, 10}), 30, false, false);
  // The single frame runs from 1.5 to 1.6 seconds, so the duration is 0.1 and not 1.6. The
  // tolerance covers the rounding of that subtraction in doubles.
  EXPECT_NEAR(source.duration(), 0.1, 1e-12);
  EXPECT_EQ(source.cuts, source.frames.cuts(ExportFrames::cutLimit));
  EXPECT_EQ(ExportSource::microphoneTrackName, "Microphone");
}

}  // namespace
}  // namespace quorvel
