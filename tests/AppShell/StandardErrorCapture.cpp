/*
 * Swaps file descriptor 2 for a file in a temporary folder and puts it back at the end, so output
 * that bypasses the C library's stream is caught too.
 */
#include "StandardErrorCapture.h"

#include <unistd.h>

#include <regex>
#include <sstream>

namespace quorvel::testing {

StandardErrorCapture::StandardErrorCapture() : saved_(::dup(STDERR_FILENO)) {
  std::fflush(stderr);
  file_ = std::fopen((folder_ / "stderr").c_str(), "w+");
  ::dup2(::fileno(file_), STDERR_FILENO);
}

StandardErrorCapture::~StandardErrorCapture() {
  // Must come before the descriptor is put back, or text still buffered would land on the real
  // standard error.
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  std::fclose(file_);
}

std::string StandardErrorCapture::text() const {
  std::fflush(stderr);
  return readFile(folder_ / "stderr");
}

std::string StandardErrorCapture::textBesidesTheLog() const {
  // Time, subsystem, [category] level: message.
  static const std::regex logLine(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \S+ \[[^\]]+\] \w+: .*)");
  std::istringstream lines(text());
  std::string besides;
  for (std::string line; std::getline(lines, line);) {
    if (!std::regex_match(line, logLine)) besides += line + '\n';
  }
  return besides;
}

}  // namespace quorvel::testing
