#pragma once
// Loggers of the system log: the bundle identifier is the subsystem, each module logs under a category
// of its own. Messages go to the systemd journal (identifier = bundle identifier, category in the field
// QUORVEL_CATEGORY), or to standard error where no journal runs. Include only from .cpp files.
#include <spdlog/logger.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::QuorvelCore {

// The logger of one category; the same category always gives the same logger.
std::shared_ptr<spdlog::logger> logger(std::string_view category);

// Collects every message logged while it lives, for tests that check what the system reports.
class LogCapture {
 public:
  struct Record {
    std::string category;
    spdlog::level::level_enum level;
    std::string message;
    bool operator==(const Record&) const = default;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Record> records() const;
  std::vector<std::string> messages(std::string_view category) const;

 private:
  class Sink;
  std::shared_ptr<Sink> sink_;
};

}  // namespace quorvel::QuorvelCore
