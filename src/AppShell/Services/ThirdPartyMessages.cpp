#include "AppShell/Services/ThirdPartyMessages.h"

#include <spdlog/logger.h>

#include <QtGlobal>
#include <cstdarg>
#include <cstring>
#include <optional>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "QuorvelCore/Product/Logging.h"

namespace quorvel::ThirdPartyMessages {
namespace {

// Longer lines are cut: a message is a line of text, and the callback never allocates for one.
constexpr int longestLine = 1024;

// Nothing above FFmpeg's own threshold either, which a caller may have lowered.
std::optional<spdlog::level::level_enum> logLevel(int ffmpegLevel) {
  // The bits above the level choose a colour on a terminal.
  const int level = ffmpegLevel & 0xFF;
  if (level > av_log_get_level()) return std::nullopt;
  if (level <= AV_LOG_FATAL) return spdlog::level::critical;
  if (level <= AV_LOG_ERROR) return spdlog::level::err;
  if (level <= AV_LOG_WARNING) return spdlog::level::warn;
  return std::nullopt;
}

// Called on whatever thread FFmpeg or x264 works on. FFmpeg keeps whether a line is still open in
// shared state between calls; here each call is a line of its own with its prefix ("[mp3 @ 0x…]"),
// so nothing is shared but the logger, which is thread-safe.
void logFromFFmpeg(void* context, int ffmpegLevel, const char* format, va_list arguments) {
  const std::optional<spdlog::level::level_enum> level = logLevel(ffmpegLevel);
  if (!level) return;
  char line[longestLine];
  int printPrefix = 1;
  const int length = av_log_format_line2(context, ffmpegLevel, format, arguments, line, longestLine, &printPrefix);
  if (length < 0) return;
  std::size_t size = std::strlen(line);
  while (size > 0 && (line[size - 1] == '\n' || line[size - 1] == '\r' || line[size - 1] == ' ')) --size;
  if (size == 0) return;
  // The log keeps its loggers to the end, past static destruction, when FFmpeg threads may still log.
  static spdlog::logger& logger = *QuorvelCore::logger(ffmpegCategory);
  logger.log(*level, std::string_view(line, size));
}

void logFromQt(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool defaultCategory = context.category == nullptr || std::strcmp(context.category, "default") == 0;
  spdlog::level::level_enum level = spdlog::level::debug;
  switch (type) {
    case QtDebugMsg:
    case QtInfoMsg:
      if (defaultCategory) return;
      break;
    case QtWarningMsg:
      level = spdlog::level::warn;
      break;
    case QtCriticalMsg:
      level = spdlog::level::err;
      break;
    case QtFatalMsg:
      level = spdlog::level::critical;
      break;
  }
  static spdlog::logger& logger = *QuorvelCore::logger(qtCategory);
  const std::string text = message.toStdString();
  if (defaultCategory) {
    logger.log(level, text);
  } else {
    logger.log(level, "{}: {}", context.category, text);
  }
  // Qt ends the process after a fatal message: what was logged must be out first.
  if (type == QtFatalMsg) logger.flush();
}

}  // namespace

void routeIntoLog() {
  av_log_set_callback(logFromFFmpeg);
  qInstallMessageHandler(logFromQt);
}

}  // namespace quorvel::ThirdPartyMessages
