#include "MovieFiles/StoredTrackName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include "MovieFiles/MovieContainer.h"

namespace quorvel {
namespace {

class StoredTrackNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::path(::testing::TempDir()) / ("stored-track-name-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A QuickTime movie of one PCM sound track per name; absent names are left unnamed.
  std::filesystem::path writeMovie(const std::vector<std::optional<std::string>>& names) {
    const std::filesystem::path path = folder_ / "named.mov";
    AVFormatContext* format = nullptr;
    EXPECT_GE(avformat_alloc_output_context2(&format, nullptr, "mov", path.c_str()), 0);
    for (const auto& name : names) {
      AVStream* stream = avformat_new_stream(format, nullptr);
      stream->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
      stream->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
      stream->codecpar->sample_rate = 48000;
      av_channel_layout_default(&stream->codecpar->ch_layout, 1);
      stream->time_base = {1, 48000};
      if (name) storeTrackName(*stream, *name);
    }
    EXPECT_GE(avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
    EXPECT_GE(avformat_write_header(format, nullptr), 0);
    for (unsigned int index = 0; index < format->nb_streams; ++index) {
      AVPacket* packet = av_packet_alloc();
      av_new_packet(packet, 960);
      std::fill_n(packet->data, 960, 0);
      packet->stream_index = static_cast<int>(index);
      packet->pts = packet->dts = 0;
      packet->duration = 480;
      packet->flags |= AV_PKT_FLAG_KEY;
      EXPECT_GE(av_interleaved_write_frame(format, packet), 0);
      av_packet_free(&packet);
    }
    EXPECT_GE(av_write_trailer(format), 0);
    avio_closep(&format->pb);
    avformat_free_context(format);
    return path;
  }

  std::filesystem::path folder_;
};

TEST_F(StoredTrackNameTest, NamesReadBackTrackByTrackAndUnnamedTracksAreNotTheMicrophone) {
  const auto movie = writeMovie({std::nullopt, "Microphone", "microphone"});
  auto container = MovieContainer::open(movie);
  ASSERT_TRUE(container);
  AVFormatContext* format = container->format();
  ASSERT_EQ(format->nb_streams, 3u);
  EXPECT_NE(storedTrackName(*format->streams[0]), std::optional<std::string>("Microphone"));
  EXPECT_EQ(storedTrackName(*format->streams[1]), std::optional<std::string>("Microphone"));
  EXPECT_EQ(storedTrackName(*format->streams[2]), std::optional<std::string>("microphone"));
}

TEST_F(StoredTrackNameTest, TheNameIsAlsoTheTracksUserDataNameThatPlayersShow) {
  const auto movie = writeMovie({"Microphone"});
  std::ifstream file(movie, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // A track's user-data name atom holds the text right after its type.
  EXPECT_NE(bytes.find("udta"), std::string::npos);
  EXPECT_NE(bytes.find("nameMicrophone"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
