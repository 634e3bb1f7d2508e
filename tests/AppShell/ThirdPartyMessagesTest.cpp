/*
 * Checks which messages of FFmpeg, Qt, GLib and Leptonica reach the application's log, at which
 * level, and what is left on standard error. Each test first calls
 * ThirdPartyMessages::routeIntoLog, then provokes messages while a LogCapture and a
 * StandardErrorCapture live, and afterwards compares the routed records in their order. The
 * handlers belong to the whole process, not to a test, so code that runs later meets whatever a
 * test leaves installed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glib.h>

#include <QLoggingCategory>
#include <QtGlobal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <leptonica/allheaders.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

#include "AppShell/Services/ThirdPartyMessages.h"
#include "QuorvelCore/Product/Logging.h"
#include "StandardErrorCapture.h"

namespace quorvel {
namespace {

using Record = QuorvelCore::LogCapture::Record;

// FFmpeg calls this for the name it puts before a message, as in `[probe @ 0x...]`.
const char* contextName(void*) { return "probe"; }
// The fields left at zero mean no parent context and no category callback. The name is kept as a
// pointer, so it must outlive the class, as a string literal does.
AVClass makeContextClass(const char* name) {
  AVClass made{};
  made.class_name = name;
  made.item_name = contextName;
  made.version = LIBAVUTIL_VERSION_INT;
  return made;
}
const AVClass contextClass = makeContextClass("probe");
// FFmpeg's own name for the context of a hardware device being made.
const AVClass deviceClass = makeContextClass("AVHWDeviceContext");

// What reached the log from the third-party libraries.
std::vector<Record> routedRecords(const QuorvelCore::LogCapture& log) {
  // Keeps the order of the log, which the ElementsAre checks depend on, and leaves out records of
  // other categories.
  std::vector<Record> routed;
  for (const Record& record : log.records()) {
    for (const std::string_view category : {ThirdPartyMessages::ffmpegCategory, ThirdPartyMessages::qtCategory,
                                            ThirdPartyMessages::glibCategory, ThirdPartyMessages::leptonicaCategory}) {
      if (record.category == category) routed.push_back(record);
    }
  }
  return routed;
}

// MatchesRegex wants the whole message to match, so a pattern needs no anchors, but brackets and
// full stops meant literally need a backslash.
auto line(std::string_view category, spdlog::level::level_enum level, const std::string& pattern) {
  return ::testing::AllOf(::testing::Field(&Record::category, category), ::testing::Field(&Record::level, level),
                          ::testing::Field(&Record::message, ::testing::MatchesRegex(pattern)));
}

Q_LOGGING_CATEGORY(namedCategory, "quorvel.test.named")

TEST(ThirdPartyMessagesTest, WarningsAndErrorsReachTheLogAtTheirLevelAndChatterIsDropped) {
  ThirdPartyMessages::routeIntoLog();
  const QuorvelCore::LogCapture log;
  std::string standardError;
  {
    const testing::StandardErrorCapture capture;
    // av_log takes a pointer to a struct whose first field points to an AVClass; the address of
    // this pointer serves as one.
    const AVClass* context = &contextClass;
    av_log(&context, AV_LOG_WARNING, "a warning with a number: %d\n", 7);
    // One line sent in pieces, as the demuxer says a packet is corrupt.
    av_log(&context, AV_LOG_WARNING, "Packet corrupt (stream = %d, dts = %d)", 0, 512);
    // The newline here ends the line begun by the call before, so the two calls give one record:
    // `Packet corrupt (stream = 0, dts = 512).`
    av_log(&context, AV_LOG_WARNING, ".\n");
    av_log(&context, AV_LOG_INFO, "chatter of the encoder\n");
    av_log(&context, AV_LOG_VERBOSE, "more chatter\n");
    av_log(&context, AV_LOG_DEBUG, "frame= 0 QP=23.00 NAL=3 Slice:I\n");
    // From a thread of its own, as the codecs' threads log, through one of FFmpeg's own checks.
    std::thread([] { EXPECT_LT(av_image_check_size(0, 0, 0, nullptr), 0); }).join();
    // The bits above the lowest byte carry a colour: 8 | (3 << 8) is 776. Only with those bits
    // masked off is this level 8, fatal; taken whole, 776 would rank below debug, which is 48, and
    // be dropped as chatter.
    av_log(&context, AV_LOG_FATAL | (3 << 8), "the end, in colour\n");
    const AVClass* device = &deviceClass;
    // An error from the device context is expected in the log at debug, not at err, while its
    // verbose line below leaves no record.
    av_log(&device, AV_LOG_ERROR, "Cannot load libcuda.so.1\n");
    av_log(&device, AV_LOG_VERBOSE, "device chatter\n");
    qDebug() << "    Could not create hw context:" << -1;
    qInfo() << "more chatter from Qt";
    qWarning() << "a warning of Qt";
    // Debug lines of the default category leave no record, but one of a named category that a rule
    // turns on is expected, with the category's name before it.
    QLoggingCategory::setFilterRules(QStringLiteral("quorvel.test.named.debug=true"));
    qCDebug(namedCategory) << "asked for";
    QLoggingCategory::setFilterRules(QString());
    standardError = capture.text();
  }
  // The null handler below likewise gives Qt its own printing back.
  av_log_set_callback(av_log_default_callback);
  qInstallMessageHandler(nullptr);

  EXPECT_THAT(routedRecords(log),
              ::testing::ElementsAre(
                  line("FFmpeg", spdlog::level::warn, R"(\[probe @ 0x[0-9a-f]+\] a warning with a number: 7)"),
                  line("FFmpeg", spdlog::level::warn,
                       R"(\[probe @ 0x[0-9a-f]+\] Packet corrupt \(stream = 0, dts = 512\)\.)"),
                  line("FFmpeg", spdlog::level::err, R"(\[IMGUTILS @ 0x[0-9a-f]+\] Picture size 0x0 is invalid)"),
                  line("FFmpeg", spdlog::level::critical, R"(\[probe @ 0x[0-9a-f]+\] the end, in colour)"),
                  line("FFmpeg", spdlog::level::debug, R"(\[probe @ 0x[0-9a-f]+\] Cannot load libcuda.so.1)"),
                  line("Qt", spdlog::level::warn, "a warning of Qt"),
                  line("Qt", spdlog::level::debug, "quorvel.test.named: asked for")));
  // text() also holds any lines the log itself writes to standard error, so the check looks for
  // the dropped messages instead of an empty text.
  for (const char* chatter : {"chatter", "QP=", "hw context"}) {
    EXPECT_THAT(standardError, ::testing::Not(::testing::HasSubstr(chatter)));
  }
}

// GLib writes its messages to standard error on its own; the C library's standard error stream stays
// as it is.
TEST(ThirdPartyMessagesTest, GLibReachesTheLogAndStandardErrorPassesUnchanged) {
  ThirdPartyMessages::routeIntoLog();
  const QuorvelCore::LogCapture log;
  std::string standardError;
  {
    const testing::StandardErrorCapture capture;
    std::fprintf(stderr, "a library prints %d lines\n", 2);
    std::fputs("and the second\n", stderr);
    g_log("quorvel-test", G_LOG_LEVEL_WARNING, "a warning of %s", "GLib");
    g_log("quorvel-test", G_LOG_LEVEL_DEBUG, "chatter of GLib");
    // No log domain is set here, so the record has no `quorvel-test: ` before the message, unlike
    // the warning above.
    g_warning("without a domain");
    standardError = capture.textBesidesTheLog();
  }
  av_log_set_callback(av_log_default_callback);
  qInstallMessageHandler(nullptr);

  EXPECT_THAT(routedRecords(log),
              ::testing::ElementsAre(line("GLib", spdlog::level::warn, "quorvel-test: a warning of GLib"),
                                     line("GLib", spdlog::level::warn, "without a domain")));
  // Just the two direct prints remain: neither the GLib warnings nor its debug line may show up
  // here.
  EXPECT_EQ(standardError, "a library prints 2 lines\nand the second\n");
}

// Leptonica's errors and warnings, which Tesseract meets in pictures of some sizes, reach the log at
// their level from the thread that reads; its information lines are chatter.
TEST(ThirdPartyMessagesTest, LeptonicaReachesTheLogAtItsLevelAndNotStandardError) {
  ThirdPartyMessages::routeIntoLog();
  const QuorvelCore::LogCapture log;
  std::string standardError;
  {
    const testing::StandardErrorCapture capture;
    std::thread([] {
      // The box starts at 100, 100, outside the 10 × 10 rectangle, so clipping gives null and
      // reports an error.
      BOX* box = boxCreate(100, 100, 5, 5);
      EXPECT_EQ(boxClipToRectangle(box, 10, 10), nullptr);
      boxDestroy(&box);
      PIX* picture = pixCreate(8, 8, 8);
      PIX* wider = pixCreate(9, 8, 8);
      // Without a mask the call succeeds, returning 0, and only warns.
      EXPECT_EQ(pixSetMasked(picture, nullptr, 0), 0);
      l_int32 same = 1;
      // The return value 0 means the comparison ran; the answer is in `same`, which starts at 1 so
      // that the 0 for widths 8 and 9 must have been written. No record is expected from it.
      EXPECT_EQ(pixEqual(picture, wider, &same), 0);
      EXPECT_EQ(same, 0);
      pixDestroy(&wider);
      pixDestroy(&picture);
    }).join();
    standardError = capture.textBesidesTheLog();
  }
  // Null puts back Leptonica's own printing to standard error.
  leptSetStderrHandler(nullptr);

  EXPECT_THAT(routedRecords(log),
              ::testing::ElementsAre(
                  line("Leptonica", spdlog::level::err, "Error in boxClipToRectangle: box outside rectangle"),
                  line("Leptonica", spdlog::level::warn, "Warning in pixSetMasked: no mask; nothing to do")));
  EXPECT_EQ(standardError, "");
}

}  // namespace
}  // namespace quorvel
