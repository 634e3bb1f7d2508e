#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "QuorvelCore/Json/Json.h"
#include "VideoRecorderModel/VideoFormat.h"
#include "VideoRecorderModel/VideoRecorderPhase.h"
#include "VideoRecorderModel/VideoSound.h"
#include "VideoRecorderModel/VideoSource.h"

namespace quorvel {
namespace {

const Uuid sourceID = *Uuid::parse("0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9");

template <class T>
std::string written(const T& value) {
  return nlohmann::ordered_json(value).dump();
}

template <class T>
T readBack(const std::string& text) {
  return nlohmann::json::parse(text).get<T>();
}

VideoSource fullSource() {
  VideoSource source;
  source.id = sourceID;
  source.appName = "Viewer";
  source.bundleID = "org.example.viewer";
  source.windowTitle = "Plans";
  source.widthPoints = 800.5;
  source.heightPoints = 600;
  source.pixelScale = 2;
  source.windowID = 4294967295u;
  source.display = VideoDisplayArea{3, CaptureRect{1, 2, 30, 40}};
  return source;
}

TEST(RecorderJsonTest, SourceKeysInOrderAndOptionalsLeftOut) {
  VideoSource bare;
  bare.id = sourceID;
  bare.widthPoints = 10;
  bare.heightPoints = 20;
  bare.pixelScale = 0;
  EXPECT_EQ(written(bare),
            R"({"id":"0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9","widthPoints":10.0,"heightPoints":20.0,"pixelScale":0.0})");
  EXPECT_EQ(readBack<VideoSource>(written(bare)), bare);
  EXPECT_EQ(written(fullSource()),
            R"({"id":"0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9","appName":"Viewer","bundleID":"org.example.viewer",)"
            R"("windowTitle":"Plans","widthPoints":800.5,"heightPoints":600.0,"pixelScale":2.0,"windowID":4294967295,)"
            R"("display":{"displayID":3,"sourceRect":{"x":1.0,"y":2.0,"width":30.0,"height":40.0}}})");
  EXPECT_EQ(readBack<VideoSource>(written(fullSource())), fullSource());
}

TEST(RecorderJsonTest, MatchTitleIsNeverWritten) {
  VideoSource source = fullSource();
  source.matchTitle = "Plans | exact";
  const VideoSource read = readBack<VideoSource>(written(source));
  EXPECT_EQ(read.matchTitle, std::nullopt);
  EXPECT_NE(read, source);
  EXPECT_EQ(read, fullSource());
}

TEST(RecorderJsonTest, SourceReadingRules) {
  const std::string required = R"("widthPoints":1,"heightPoints":2,"pixelScale":3)";
  const auto read = [&](const std::string& members) { return readBack<VideoSource>("{" + members + "}"); };
  const VideoSource lowerCase =
      read(R"("id":"0a1b2c3d-4e5f-4071-8293-a4b5c6d7e8f9","appName":null,"windowID":null,"extra":[1],)" + required);
  EXPECT_EQ(lowerCase.id, sourceID);
  EXPECT_EQ(lowerCase.appName, std::nullopt);
  EXPECT_EQ(lowerCase.windowID, std::nullopt);
  EXPECT_EQ(read(R"("id":"0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9","windowID":0,)" + required).windowID, 0u);

  const std::string id = R"("id":"0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9",)";
  const std::string broken[] = {
      id + R"("widthPoints":1,"heightPoints":2)",
      id + R"("widthPoints":1,"heightPoints":2,"pixelScale":null)",
      R"("id":null,)" + required,
      R"("id":"not-a-uuid",)" + required,
      id + R"("windowID":4294967296,)" + required,
      id + R"("windowID":-1,)" + required,
      id + R"("windowID":1.0,)" + required,
      id + R"("windowID":"7",)" + required,
      id + R"("appName":5,)" + required,
      id + R"("display":{"sourceRect":{"x":0,"y":0,"width":1,"height":1}},)" + required,
      id + R"("display":{"displayID":1,"sourceRect":{"x":0,"y":0,"width":1}},)" + required,
      id + R"("display":"main",)" + required,
  };
  for (const std::string& members : broken) {
    EXPECT_THROW(read(members), nlohmann::json::exception) << members;
  }
  EXPECT_THROW(readBack<VideoSource>("[]"), nlohmann::json::exception);
}

// A number that could not be read back reaches the value untouched, without a throw from inside
// nlohmann's constructors, and the dump refuses it.
TEST(RecorderJsonTest, NumbersThatCannotBeReadBackAreLeftForTheDumpToRefuse) {
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    VideoSource scaled = fullSource();
    scaled.pixelScale = bad;
    VideoSource area = fullSource();
    area.display->sourceRect->width = bad;
    for (const VideoSource& source : {scaled, area}) {
      nlohmann::ordered_json value;
      ASSERT_NO_THROW(value = source);
      const auto text = Json::dump(nlohmann::json(value));
      ASSERT_FALSE(text) << *text;
      EXPECT_EQ(text.error().kind, Json::Error::Kind::nonFiniteNumber);
    }
  }
}

TEST(RecorderJsonTest, SoundSourceForms) {
  const VideoSoundApp bare{"id-1", "Player", std::nullopt};
  EXPECT_EQ(written(VideoSoundSource::app(bare)), R"({"app":{"_0":{"id":"id-1","displayName":"Player"}}})");
  EXPECT_EQ(readBack<VideoSoundSource>(written(VideoSoundSource::app(bare))), VideoSoundSource::app(bare));
  const VideoSoundApp full{"id-2", "Player", "org.example.player"};
  EXPECT_EQ(readBack<VideoSoundSource>(written(VideoSoundSource::app(full))), VideoSoundSource::app(full));
  EXPECT_EQ(written(VideoSoundSource::windowApp()), R"({"windowApp":{}})");
  EXPECT_EQ(written(VideoSoundSource::system()), R"({"system":{}})");

  EXPECT_EQ(readBack<VideoSoundSource>(R"({"none":{},"other":1})"), VideoSoundSource::none());
  EXPECT_EQ(readBack<VideoSoundSource>(R"({"windowApp":{"x":1}})"), VideoSoundSource::windowApp());
  for (const char* countWrong : {R"({"none":{},"system":{}})", "{}", R"({"other":{}})"}) {
    try {
      readBack<VideoSoundSource>(countWrong);
      ADD_FAILURE() << countWrong;
    } catch (const nlohmann::json::type_error& error) {
      EXPECT_NE(std::string(error.what()).find("Invalid number of keys found, expected one."), std::string::npos);
    }
  }
  for (const char* broken : {R"({"windowApp":null})", R"({"windowApp":"x"})", R"({"app":{}})",
                             R"({"app":{"_0":{"id":"a"}}})", R"({"app":{"_0":{"id":"a","displayName":null}}})", "[]"}) {
    EXPECT_THROW(readBack<VideoSoundSource>(broken), nlohmann::json::exception) << broken;
  }
}

TEST(RecorderJsonTest, MicrophonePhaseAndFormat) {
  EXPECT_EQ(written(VideoMicrophone::systemDefault()), "{}");
  EXPECT_EQ(readBack<VideoMicrophone>("{}"), VideoMicrophone::systemDefault());
  EXPECT_EQ(readBack<VideoMicrophone>(written(VideoMicrophone{"usb-mic"})), VideoMicrophone{"usb-mic"});
  EXPECT_THROW(readBack<VideoMicrophone>(R"({"deviceID":3})"), nlohmann::json::exception);

  EXPECT_EQ(written(VideoRecorderPhase::finishing), R"("finishing")");
  EXPECT_EQ(readBack<VideoRecorderPhase>(R"("paused")"), VideoRecorderPhase::paused);
  EXPECT_THROW(readBack<VideoRecorderPhase>(R"("Paused")"), nlohmann::json::type_error);

  const VideoFormat format{VideoCodec::h264, VideoFrameRate::fps60, VideoResolution::p1080};
  EXPECT_EQ(written(format), R"({"codec":"h264","frameRate":60,"resolution":"p1080"})");
  EXPECT_EQ(readBack<VideoFormat>(written(format)), format);
  for (const char* broken :
       {R"({"codec":"h264","frameRate":25,"resolution":"p1080"})",
        R"({"codec":"H264","frameRate":30,"resolution":"p1080"})", R"({"codec":"h264","resolution":"p1080"})"}) {
    EXPECT_THROW(readBack<VideoFormat>(broken), nlohmann::json::exception) << broken;
  }
}

}  // namespace
}  // namespace quorvel
