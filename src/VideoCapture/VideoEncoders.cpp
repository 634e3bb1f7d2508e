/*
 * Finds out whether HEVC can be encoded in hardware by trying it: the VA-API encoder is looked up
 * in FFmpeg, then opened on one render node after another until a node accepts it. A trial sets up
 * a device, a pool of frames and an encoder context, but encodes no picture. The answer sits in a
 * function-local static, so a first call from several threads still probes once.
 */
#include "VideoCapture/VideoEncoders.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/hwcontext.h>
}

#include "QuorvelCore/FFmpeg/FFmpegPointers.h"

namespace quorvel::VideoEncoders {
namespace {

constexpr int encoderProbeSide = 256;

// A failure at any step counts as a node that cannot encode, not as an error to report.
bool opensOn(const AVCodec& codec, const std::string& node) {
  AVBufferRef* made = nullptr;
  if (av_hwdevice_ctx_create(&made, AV_HWDEVICE_TYPE_VAAPI, node.c_str(), nullptr, 0) < 0) return false;
  const BufferReference device(made);
  const BufferReference frames(av_hwframe_ctx_alloc(device.get()));
  if (!frames) return false;
  auto* framesContext = reinterpret_cast<AVHWFramesContext*>(frames->data);
  // These fields must be set before av_hwframe_ctx_init, which builds the pool from them.
  framesContext->format = AV_PIX_FMT_VAAPI;
  framesContext->sw_format = AV_PIX_FMT_NV12;
  framesContext->width = encoderProbeSide;
  framesContext->height = encoderProbeSide;
  if (av_hwframe_ctx_init(frames.get()) < 0) return false;
  AVCodecContext* context = avcodec_alloc_context3(&codec);
  if (context == nullptr) return false;
  context->width = encoderProbeSide;
  context->height = encoderProbeSide;
  context->time_base = {1, 30};
  context->pix_fmt = AV_PIX_FMT_VAAPI;
  // The context gets a reference of its own, which avcodec_free_context releases.
  context->hw_frames_ctx = av_buffer_ref(frames.get());
  const bool opened = context->hw_frames_ctx != nullptr && avcodec_open2(context, &codec, nullptr) >= 0;
  avcodec_free_context(&context);
  return opened;
}

bool hasHardwareHevcEncoder() {
  const AVCodec* codec = avcodec_find_encoder_by_name("hevc_vaapi");
  if (codec == nullptr) return false;
  std::vector<std::string> nodes;
  std::error_code error;
  // With the error code, a missing /dev/dri gives an empty walk, and so the answer false.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) nodes.push_back(entry.path().string());
  }
  // Directory order is unspecified; sorting keeps the order of trials the same.
  std::ranges::sort(nodes);
  return std::ranges::any_of(nodes, [codec](const std::string& node) { return opensOn(*codec, node); });
}

}  // namespace

const VideoCapabilities& current() {
  static const VideoCapabilities capabilities{.hevcHardwareEncoder = hasHardwareHevcEncoder(), .isKnown = true};
  return capabilities;
}

}  // namespace quorvel::VideoEncoders
