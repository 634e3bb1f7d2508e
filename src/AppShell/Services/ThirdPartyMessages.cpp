#include "AppShell/Services/ThirdPartyMessages.h"

#include <glib.h>
#include <spdlog/logger.h>

#include <QtGlobal>
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

extern "C" {
#include <leptonica/allheaders.h>
#include <libavutil/log.h>
}

#include "ProductUI/Widgets/Library/MoviePlayer.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel::ThirdPartyMessages {
namespace {

// Longer lines are cut: a message is a line of text, and the callback never allocates for one.
constexpr int longestLine = 1024;

std::string_view withoutLineEnd(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  return text;
}

// What FFmpeg says while it makes a hardware device, under the context of the device being made.
bool fromHardwareDevice(void* context) {
  if (context == nullptr) return false;
  const AVClass* kind = *static_cast<const AVClass* const*>(context);
  return kind != nullptr && std::strcmp(kind->class_name, "AVHWDeviceContext") == 0;
}

// Nothing above FFmpeg's own threshold either, which a caller may have lowered.
std::optional<spdlog::level::level_enum> ffmpegLogLevel(void* context, int ffmpegLevel) {
  // The bits above the level choose a colour on a terminal.
  const int level = ffmpegLevel & 0xFF;
  if (level > av_log_get_level() || level > AV_LOG_WARNING) return std::nullopt;
  if (fromHardwareDevice(context)) return spdlog::level::debug;
  if (level <= AV_LOG_FATAL) return spdlog::level::critical;
  if (level <= AV_LOG_ERROR) return spdlog::level::err;
  return spdlog::level::warn;
}

// A line FFmpeg sends in pieces, as in "Packet corrupt (stream = 0, dts = 5)" and then ".\n": the pieces
// of one thread are joined until one ends the line, and only the first carries the prefix ("[mp3 @ 0x…]").
struct OpenLine {
  char text[longestLine];
  int length = 0;
  int printPrefix = 1;
  spdlog::level::level_enum level = spdlog::level::off;
};

// Called on whatever thread FFmpeg or x264 works on; each thread joins its own pieces, so nothing is
// shared but the logger, which is thread-safe.
void logFromFFmpeg(void* context, int ffmpegLevel, const char* format, va_list arguments) {
  const std::optional<spdlog::level::level_enum> level = ffmpegLogLevel(context, ffmpegLevel);
  if (!level) return;
  thread_local OpenLine open;
  const int room = longestLine - open.length;
  const int length =
      av_log_format_line2(context, ffmpegLevel, format, arguments, open.text + open.length, room, &open.printPrefix);
  if (length < 0) return;
  open.length += std::min(length, room - 1);
  open.level = open.level == spdlog::level::off ? *level : std::max(open.level, *level);
  if (open.printPrefix == 0 && open.length < longestLine - 1) return;
  const std::string_view text = withoutLineEnd(std::string_view(open.text, static_cast<std::size_t>(open.length)));
  const spdlog::level::level_enum joinedLevel = open.level;
  open.length = 0;
  open.printPrefix = 1;
  open.level = spdlog::level::off;
  if (text.empty()) return;
  // The log keeps its loggers to the end, past static destruction, when FFmpeg threads may still log.
  static spdlog::logger& logger = *QuorvelCore::logger(ffmpegCategory);
  logger.log(joinedLevel, text);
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

std::optional<spdlog::level::level_enum> glibLogLevel(GLogLevelFlags flags, const char* domain) {
  if ((flags & G_LOG_LEVEL_ERROR) != 0) return spdlog::level::critical;
  if ((flags & G_LOG_LEVEL_CRITICAL) != 0) return spdlog::level::err;
  if ((flags & G_LOG_LEVEL_WARNING) != 0) return spdlog::level::warn;
  if ((flags & G_LOG_LEVEL_MESSAGE) != 0) return spdlog::level::info;
  if (g_log_writer_default_would_drop(flags, domain)) return std::nullopt;
  return spdlog::level::debug;
}

GLogWriterOutput logFromGLib(GLogLevelFlags flags, const GLogField* fields, gsize count, gpointer) {
  const char* domain = nullptr;
  std::string_view message;
  for (gsize index = 0; index < count; ++index) {
    const GLogField& field = fields[index];
    const auto* value = static_cast<const char*>(field.value);
    if (std::strcmp(field.key, "GLIB_DOMAIN") == 0) domain = value;
    if (std::strcmp(field.key, "MESSAGE") == 0) {
      message =
          field.length < 0 ? std::string_view(value) : std::string_view(value, static_cast<std::size_t>(field.length));
    }
  }
  const std::optional<spdlog::level::level_enum> level = glibLogLevel(flags, domain);
  if (!level) return G_LOG_WRITER_HANDLED;
  static spdlog::logger& logger = *QuorvelCore::logger(glibCategory);
  if (domain != nullptr) {
    logger.log(*level, "{}: {}", domain, withoutLineEnd(message));
  } else {
    logger.log(*level, withoutLineEnd(message));
  }
  // GLib ends the process after an error.
  if ((flags & (G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL)) != 0) logger.flush();
  return G_LOG_WRITER_HANDLED;
}

// Leptonica tells the kind of a message only by the words it begins with, as in "Error in
// boxClipToRectangle: box outside rectangle"; a line without them is one it prints when asked to.
spdlog::level::level_enum leptonicaLogLevel(std::string_view message) {
  if (message.starts_with("Error in ")) return spdlog::level::err;
  if (message.starts_with("Warning in ")) return spdlog::level::warn;
  return spdlog::level::info;
}

// Called on whatever thread Tesseract reads on, with one whole line.
void logFromLeptonica(const char* message) {
  const std::string_view text = withoutLineEnd(message);
  if (text.empty()) return;
  static spdlog::logger& logger = *QuorvelCore::logger(leptonicaCategory);
  logger.log(leptonicaLogLevel(text), text);
}

}  // namespace

void routeIntoLog() {
  av_log_set_callback(logFromFFmpeg);
  qInstallMessageHandler(logFromQt);
  setMsgSeverity(L_SEVERITY_WARNING);
  leptSetStderrHandler(logFromLeptonica);
  static std::once_flag once;
  std::call_once(once, [] {
    g_log_set_writer_func(logFromGLib, nullptr, nullptr);
    // The player library takes FFmpeg's log callback for itself as the first player starts.
    MoviePlayer::setLogRouting(&routeIntoLog);
  });
}

}  // namespace quorvel::ThirdPartyMessages
