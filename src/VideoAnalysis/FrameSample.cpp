/*
 * Builds frame samples from a bare status or from a picture's statistics, answers whether they
 * hold a picture and whether it is mostly black, and converts them to and from JSON.
 */
#include "VideoAnalysis/FrameSample.h"

#include <nlohmann/json.hpp>

#include "QuorvelCore/Json/JsonFields.h"
#include "VideoAnalysis/FrameAnalyzer.h"

namespace quorvel {

// The size and the measures keep their defaults of zero, so hasPicture is false for such a sample
// even when its status is complete.
FrameSample FrameSample::withoutPicture(FrameStatus status, double time) {
  return FrameSample{.status = status, .time = time};
}

// The status is taken as given and not compared with the statistics, so hasPicture still has to
// look at both.
FrameSample FrameSample::measured(FrameStatus status, double time, const FrameStatistics& statistics) {
  return FrameSample{.status = status,
                     .width = statistics.width,
                     .height = statistics.height,
                     .time = time,
                     .luminanceMean = statistics.luminanceMean,
                     .luminanceStdDev = statistics.luminanceStdDev,
                     .uniqueColourEstimate = statistics.uniqueColourEstimate,
                     .isUniform = statistics.isUniform,
                     .blackBlockShare = statistics.blackBlockShare};
}

// Both halves matter: a complete frame whose picture could not be measured has width 0, and an
// idle frame carries no picture whatever its size says.
bool FrameSample::hasPicture() const { return deliversPicture(status) && width >= 1 && height > 0; }

bool FrameSample::isMostlyBlack() const { return FrameAnalyzer::isMostlyBlack(blackBlockShare); }

void to_json(nlohmann::json& json, const FrameSample& sample) {
  json = {{"status", sample.status},
          {"width", sample.width},
          {"height", sample.height},
          {"time", sample.time},
          {"luminanceMean", sample.luminanceMean},
          {"luminanceStdDev", sample.luminanceStdDev},
          {"uniqueColourEstimate", sample.uniqueColourEstimate},
          {"isUniform", sample.isUniform},
          {"blackBlockShare", sample.blackBlockShare}};
}

void from_json(const nlohmann::json& json, FrameSample& sample) {
  JsonFields::requireObject(json, "frame sample");
  // The new sample is built in full before it is assigned, so a field that throws leaves the old
  // sample untouched.
  sample = {.status = JsonFields::member(json, "status").get<FrameStatus>(),
            .width = JsonFields::integer(json, "width"),
            .height = JsonFields::integer(json, "height"),
            .time = JsonFields::number(json, "time"),
            .luminanceMean = JsonFields::number(json, "luminanceMean"),
            .luminanceStdDev = JsonFields::number(json, "luminanceStdDev"),
            .uniqueColourEstimate = JsonFields::integer(json, "uniqueColourEstimate"),
            .isUniform = JsonFields::boolean(json, "isUniform"),
            .blackBlockShare = JsonFields::number(json, "blackBlockShare")};
}

}  // namespace quorvel
