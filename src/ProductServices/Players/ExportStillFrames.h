#pragma once
// The pictures the export window's player shows while paused: a still of a moment, without moving the
// player, each asked time decoded here, from the key frame before it, on a thread of its own. One picture is decoded at
// a time and at most one more ask waits, the newest replacing it: a person scrubbing never builds a queue. The movie is
// opened through listings shared with the exporter, which has listed it for the window already. Asked and answered on
// Qt's main thread.
#include <QImage>
#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "Export/Values/ExportTime.h"

namespace quorvel {

class ExportMovieListings;

class ExportStillFrames {
 public:
  // `shown` gets each picture with the time it was asked for; a movie that cannot be read gives none.
  using Shown = std::function<void(const ExportTime&, const QImage&)>;

  ExportStillFrames(std::shared_ptr<ExportMovieListings> listings, std::filesystem::path file, Shown shown);
  // Stops a listing of the movie under way and waits for the picture being decoded, if any; answers not
  // yet delivered are dropped.
  ~ExportStillFrames();
  ExportStillFrames(const ExportStillFrames&) = delete;
  ExportStillFrames& operator=(const ExportStillFrames&) = delete;

  void ask(const ExportTime& time);

 private:
  struct Asks;
  void decodeAsked(ExportMovieListings& listings, const std::filesystem::path& file);

  const Shown shown_;
  QObject receiver_;
  std::shared_ptr<Asks> asks_;
  std::thread worker_;
};

}  // namespace quorvel
