/*
 * Gives each category its own logger and sends them all through one shared distributing sink. That
 * sink is built on first use, with either the journal or standard error behind it. A LogCapture
 * adds a further sink there for as long as it lives, so it sees messages of loggers made before it
 * as well as after.
 */
#include "QuorvelCore/Product/Logging.h"

#include "QuorvelCore/Product/QuorvelCore.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace quorvel::QuorvelCore {
namespace {

// Syslog priorities, where a lower number is more urgent; debug and trace share 7.
int journalPriority(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::critical:
      return 2;
    case spdlog::level::err:
      return 3;
    case spdlog::level::warn:
      return 4;
    case spdlog::level::info:
      return 6;
    default:
      return 7;
  }
}

class JournalSink final : public spdlog::sinks::base_sink<std::mutex> {
 protected:
  // Runs with the base class's mutex held. The payload and logger name are views without a
  // promised terminating NUL, so each is passed with its length, which "%.*s" expects as an int.
  // The final nullptr ends the list of fields.
  void sink_it_(const spdlog::details::log_msg& message) override {
    const auto& identifier = logSubsystem();
    sd_journal_send("MESSAGE=%.*s", static_cast<int>(message.payload.size()), message.payload.data(), "PRIORITY=%d",
                    journalPriority(message.level), "SYSLOG_IDENTIFIER=%s", identifier.c_str(), "QUORVEL_CATEGORY=%.*s",
                    static_cast<int>(message.logger_name.size()), message.logger_name.data(), "TID=%d",
                    static_cast<int>(message.thread_id), nullptr);
  }
  void flush_() override {}
};

bool journalIsRunning() { return access("/run/systemd/journal/socket", W_OK) == 0; }

// The static initialiser runs once, even when threads race for it, so the choice between journal
// and standard error holds for the rest of the process.
std::shared_ptr<spdlog::sinks::dist_sink_mt> sharedSinks() {
  static const auto sinks = [] {
    auto distribution = std::make_shared<spdlog::sinks::dist_sink_mt>();
    if (journalIsRunning()) {
      distribution->add_sink(std::make_shared<JournalSink>());
    } else {
      auto standardError = std::make_shared<spdlog::sinks::stderr_sink_mt>();
      standardError->set_pattern("%Y-%m-%d %H:%M:%S.%e " + logSubsystem() + " [%n] %l: %v");
      distribution->add_sink(standardError);
    }
    return distribution;
  }();
  return sinks;
}

}  // namespace

std::shared_ptr<spdlog::logger> logger(std::string_view category) {
  static std::mutex mutex;
  // Never destroyed: the threads of other function-local statics (the shared sound server connection)
  // still log while the statics are destroyed at exit.
  static auto& loggers = *new std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>>;
  // Held over both search and insertion, so two threads asking for a new category at once get the
  // same logger.
  std::lock_guard lock(mutex);
  if (auto found = loggers.find(category); found != loggers.end()) return found->second;
  auto made = std::make_shared<spdlog::logger>(std::string(category), sharedSinks());
  // Without this spdlog's default level, info, would drop debug messages; trace messages are still
  // dropped.
  made->set_level(spdlog::level::debug);
  loggers.emplace(std::string(category), made);
  return made;
}

// The base class's mutex guards `records_`: it is already held when sink_it_ runs, which must not
// lock it again, while records() is called from outside and locks it itself.
class LogCapture::Sink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<Record> records() {
    std::lock_guard lock(mutex_);
    return records_;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override {
    // Copies the texts, because the message's views need not outlive this call.
    records_.push_back(Record{std::string(message.logger_name.begin(), message.logger_name.end()), message.level,
                              std::string(message.payload.begin(), message.payload.end())});
  }
  void flush_() override {}

 private:
  std::vector<Record> records_;
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) { sharedSinks()->add_sink(sink_); }

// Without the removal the shared sink would keep this one alive and go on filling it.
LogCapture::~LogCapture() { sharedSinks()->remove_sink(sink_); }

std::vector<LogCapture::Record> LogCapture::records() const { return sink_->records(); }

std::vector<std::string> LogCapture::messages(std::string_view category) const {
  std::vector<std::string> result;
  // records() returned a copy, so moving the texts out leaves the stored records whole and a
  // second call finds them again.
  for (auto& record : sink_->records()) {
    if (record.category == category) result.push_back(std::move(record.message));
  }
  return result;
}

}  // namespace quorvel::QuorvelCore
