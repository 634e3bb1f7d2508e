/*
 * Reads and writes a track's name in FFmpeg stream metadata, treating an empty handler name as no
 * name.
 */
#include "MovieFiles/StoredTrackName.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace quorvel {

std::optional<std::string> storedTrackName(const AVStream& stream) {
  const AVDictionaryEntry* entry = av_dict_get(stream.metadata, "handler_name", nullptr, 0);
  if (entry == nullptr || entry->value == nullptr || *entry->value == '\0') return std::nullopt;
  return std::string(entry->value);
}

void storeTrackName(AVStream& stream, std::string_view name) {
  // av_dict_set takes a C string, and a string_view need not end in a null.
  const std::string text(name);
  av_dict_set(&stream.metadata, "title", text.c_str(), 0);
  av_dict_set(&stream.metadata, "handler_name", text.c_str(), 0);
}

}  // namespace quorvel
