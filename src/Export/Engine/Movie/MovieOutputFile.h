#pragma once
// The staged MP4 as FFmpeg writes it: created here exclusively, never through a link, and handed to the
// muxer as an I/O context on that descriptor, so no path is ever opened by FFmpeg. The muxer's second
// pass (moving the index to the front) asks to open the output again: it gets a reading context on the
// same descriptor with a position of its own; any other file it names is refused.
#include <filesystem>
#include <functional>
#include <memory>

#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileDescriptor.h"

struct AVFormatContext;

namespace quorvel {

class MovieOutputFile {
 public:
  // Makes the staged file: read and write, create, exclusive, no link followed, mode 0644. The errno
  // on failure. Tests put another in its place to fail writing.
  using Creator = std::function<Expected<FileDescriptor, int>(const std::filesystem::path&)>;
  static Expected<FileDescriptor, int> create(const std::filesystem::path& path);

  // The FFmpeg error code when the context cannot be made.
  static Expected<std::unique_ptr<MovieOutputFile>, int> attach(FileDescriptor file, AVFormatContext* format);

  MovieOutputFile(const MovieOutputFile&) = delete;
  MovieOutputFile& operator=(const MovieOutputFile&) = delete;
  ~MovieOutputFile();

  // Writes what the context still holds and flushes the file to the device; the FFmpeg error code of
  // the first failed write or of the flush.
  Expected<void, int> finish();

 private:
  explicit MovieOutputFile(FileDescriptor file) : file_(std::move(file)) {}

  FileDescriptor file_;
  // What the contexts read the descriptor from.
  int descriptor_ = -1;
  AVFormatContext* format_ = nullptr;
};

}  // namespace quorvel
