#pragma once
// The misbehaving HEIC decoder's processes, for tests that start it in the bounded decoder's place and
// look for what it leaves running. Needs QUORVEL_MISBEHAVING_HEIC_DECODER, the program's path.
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>

namespace quorvel::testing {

// Bytes that no other test process's file holds, to know the children that read them.
inline std::string markedFile(const std::string& name) {
  return "a file of test process " + std::to_string(::getpid()) + ": " + name;
}

// The processes, of any parent, running the misbehaving decoder, each with the file it reads, all alive
// at one moment: one seen in the pass over /proc but gone after it is left out, so a process that ended
// while another started is never counted beside it.
inline std::map<pid_t, std::string> misbehavingDecoders() {
  std::map<pid_t, std::string> found;
  std::error_code error;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code unreadable;
    if (std::filesystem::read_symlink(entry.path() / "exe", unreadable) !=
        std::filesystem::path(QUORVEL_MISBEHAVING_HEIC_DECODER)) {
      continue;
    }
    std::ifstream read(entry.path() / "fd" / "3", std::ios::binary);
    found.emplace(std::stoi(name), std::string(std::istreambuf_iterator<char>(read), std::istreambuf_iterator<char>()));
  }
  std::erase_if(found, [](const auto& process) { return ::kill(process.first, 0) != 0; });
  return found;
}

// Writes a file that starts as a HEIC file does, for the misbehaving decoder to read in the real one's
// place; `name` makes its bytes its own. Gives the bytes.
inline std::string standInHeicFile(const std::filesystem::path& path, const std::string& name) {
  const std::string bytes = std::string(
                                "\0\0\0\x18"
                                "ftypheic\0\0\0\0"
                                "mif1heic",
                                24) +
                            markedFile(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return bytes;
}

// Whether the process catches `signal`, as the decoder that decodes when told does once it waits for it.
inline bool catches(pid_t process, int signal) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1U;
  }
  return false;
}

inline bool anyReading(const std::string& file) {
  return std::ranges::any_of(misbehavingDecoders(), [&](const auto& process) { return process.second == file; });
}

}  // namespace quorvel::testing
