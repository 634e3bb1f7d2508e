#pragma once
// What may stand in a library folder under a movie's name without being a plain movie: a FIFO nobody
// writes to (opening it waits for a writer), a link to a device that never ends, and a link to a movie
// elsewhere, which plays if the link is followed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

namespace quorvel::testing {

struct UnsafeMovieFile {
  const char* name;
  // Puts the stand-in at `at`, in place of whatever was there; `movie` is a playable movie elsewhere.
  void (*put)(const std::filesystem::path& at, const std::filesystem::path& movie);
};

inline const std::vector<UnsafeMovieFile>& unsafeMovieFiles() {
  static const std::vector<UnsafeMovieFile> files = {
      {"a FIFO",
       [](const std::filesystem::path& at, const std::filesystem::path&) {
         std::filesystem::remove(at);
         ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
       }},
      {"a link to /dev/zero",
       [](const std::filesystem::path& at, const std::filesystem::path&) {
         std::filesystem::remove(at);
         std::filesystem::create_symlink("/dev/zero", at);
       }},
      {"a link to a movie",
       [](const std::filesystem::path& at, const std::filesystem::path& movie) {
         std::filesystem::remove(at);
         std::filesystem::create_symlink(movie, at);
       }},
  };
  return files;
}

}  // namespace quorvel::testing
