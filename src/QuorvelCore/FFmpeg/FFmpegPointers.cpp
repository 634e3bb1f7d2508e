/*
 * Passes each object to the FFmpeg call that frees its kind. The definitions sit here so that the
 * header can do with forward declarations.
 */
#include "QuorvelCore/FFmpeg/FFmpegPointers.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace quorvel {

void FFmpegRelease::operator()(AVAudioFifo* fifo) const noexcept { av_audio_fifo_free(fifo); }
// The call takes the pointer's address and sets it to null, which clears only this parameter, not
// the owner's copy.
void FFmpegRelease::operator()(AVBufferRef* buffer) const noexcept { av_buffer_unref(&buffer); }
void FFmpegRelease::operator()(AVCodecContext* codec) const noexcept { avcodec_free_context(&codec); }
// A muxer writes through an output of its owner's (its pb), which freeing the context leaves alone.
void FFmpegRelease::operator()(AVFormatContext* muxer) const noexcept { avformat_free_context(muxer); }
// Also drops the frame's references to its data; buffers shared with another frame live on.
void FFmpegRelease::operator()(AVFrame* frame) const noexcept { av_frame_free(&frame); }
void FFmpegRelease::operator()(AVPacket* packet) const noexcept { av_packet_free(&packet); }
void FFmpegRelease::operator()(SwrContext* resampler) const noexcept { swr_free(&resampler); }
void FFmpegRelease::operator()(SwsContext* scaler) const noexcept { sws_freeContext(scaler); }

}  // namespace quorvel
