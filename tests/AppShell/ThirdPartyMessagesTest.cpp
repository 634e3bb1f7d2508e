#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLoggingCategory>
#include <QtGlobal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

#include "AppShell/Services/ThirdPartyMessages.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

using Record = QuorvelCore::LogCapture::Record;

// What the process writes to standard error while it lives, read back as text.
class StandardErrorCapture {
 public:
  StandardErrorCapture() : saved_(::dup(STDERR_FILENO)) {
    std::fflush(stderr);
    file_ = std::fopen((folder_ / "stderr").c_str(), "w+");
    ::dup2(::fileno(file_), STDERR_FILENO);
  }
  ~StandardErrorCapture() {
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    std::fclose(file_);
  }
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

  std::string text() const {
    std::fflush(stderr);
    return testing::readFile(folder_ / "stderr");
  }

 private:
  testing::TemporaryFolder folder_;
  int saved_;
  std::FILE* file_ = nullptr;
};

const char* contextName(void*) { return "probe"; }
const AVClass contextClass = [] {
  AVClass made{};
  made.class_name = "probe";
  made.item_name = contextName;
  made.version = LIBAVUTIL_VERSION_INT;
  return made;
}();

Q_LOGGING_CATEGORY(namedCategory, "quorvel.test.named")

TEST(ThirdPartyMessagesTest, WarningsAndErrorsReachTheLogAtTheirLevelAndChatterIsDropped) {
  ThirdPartyMessages::routeIntoLog();
  const QuorvelCore::LogCapture log;
  std::string standardError;
  {
    const StandardErrorCapture capture;
    const AVClass* context = &contextClass;
    av_log(&context, AV_LOG_WARNING, "a warning with a number: %d\n", 7);
    av_log(&context, AV_LOG_INFO, "chatter of the encoder\n");
    av_log(&context, AV_LOG_VERBOSE, "more chatter\n");
    av_log(&context, AV_LOG_DEBUG, "frame= 0 QP=23.00 NAL=3 Slice:I\n");
    // From a thread of its own, as the codecs' threads log, through one of FFmpeg's own checks.
    std::thread([] { EXPECT_LT(av_image_check_size(0, 0, 0, nullptr), 0); }).join();
    av_log(&context, AV_LOG_FATAL | (3 << 8), "the end, in colour\n");
    qDebug() << "    Could not create hw context:" << -1;
    qInfo() << "more chatter from Qt";
    qWarning() << "a warning of Qt";
    QLoggingCategory::setFilterRules(QStringLiteral("quorvel.test.named.debug=true"));
    qCDebug(namedCategory) << "asked for";
    QLoggingCategory::setFilterRules(QString());
    standardError = capture.text();
  }
  av_log_set_callback(av_log_default_callback);
  qInstallMessageHandler(nullptr);

  std::vector<Record> routed;
  for (const Record& record : log.records()) {
    if (record.category == ThirdPartyMessages::ffmpegCategory || record.category == ThirdPartyMessages::qtCategory) {
      routed.push_back(record);
    }
  }
  const auto line = [](std::string_view category, spdlog::level::level_enum level, const std::string& pattern) {
    return ::testing::AllOf(::testing::Field(&Record::category, category), ::testing::Field(&Record::level, level),
                            ::testing::Field(&Record::message, ::testing::MatchesRegex(pattern)));
  };
  EXPECT_THAT(routed,
              ::testing::ElementsAre(
                  line("FFmpeg", spdlog::level::warn, R"(\[probe @ 0x[0-9a-f]+\] a warning with a number: 7)"),
                  line("FFmpeg", spdlog::level::err, R"(\[IMGUTILS @ 0x[0-9a-f]+\] Picture size 0x0 is invalid)"),
                  line("FFmpeg", spdlog::level::critical, R"(\[probe @ 0x[0-9a-f]+\] the end, in colour)"),
                  line("Qt", spdlog::level::warn, "a warning of Qt"),
                  line("Qt", spdlog::level::debug, "quorvel.test.named: asked for")));
  for (const char* chatter : {"chatter", "QP=", "hw context"}) {
    EXPECT_THAT(standardError, ::testing::Not(::testing::HasSubstr(chatter)));
  }
}

}  // namespace
}  // namespace quorvel
