/*
 * Exports a stretch of a recording as an MP4, in short turns on a queue so that a cancel or a
 * stall is noticed between them. Setup opens the decoder, the staged file and the encoders and
 * writes the header. The turns run the sound's check first, then read the movie from the stretch's
 * start, encoding pictures and mixed sound as they come; the last one flushes it all and writes
 * the trailer. What an export holds between turns lives in one Run, from setup until the single
 * delivery of the result, which also removes the staged file after a failure.
 */
#include "Export/Engine/Movie/MovieExportSession.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/buffer.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include "Export/Engine/ExportMediaTime.h"
#include "Export/Engine/Movie/MovieSoundCheck.h"
#include "Export/Engine/Movie/MovieSoundMix.h"
#include "Export/Placer/ExportFilePlacer.h"
#include "Export/Plan/ExportPlan.h"
#include "PictureFiles/PictureLimits.h"

namespace quorvel {
namespace {

// Packets read in one turn: small enough that a cancel waits for little, large enough to cost nothing.
constexpr int sessionTurnPackets = 48;
constexpr auto sessionStallRecheck = std::chrono::milliseconds(20);
// The least growth between two reports, so that not every picture calls back.
constexpr double sessionProgressStep = 0.005;
// Progress stops short of 1, since flushing and the trailer still follow the last picture.
constexpr double sessionProgressMost = 0.99;
// Rows of scaled pictures start on this many bytes, as the widest vector loads of swscale and the
// encoder like.
constexpr int sessionRowAlignment = 64;

ExportError sessionUnreadable() { return ExportError::of(ExportError::Kind::sourceUnreadable); }

using SessionStep = Expected<void, ExportError>;

}  // namespace

// The state of one export between turns. The plan belongs to the session and `input` to the plan's
// movie, so neither is freed here; the two output streams go with `output`.
struct MovieExportSession::Run {
  const MovieExportPlan& plan;
  AVFormatContext* input = nullptr;
  int video = -1;
  AVRational timeBase{0, 1};
  // The stretch's start in the recording's ticks; stamps in the movie count from here.
  std::int64_t firstTicks = 0;
  // One step of the recording in its ticks, at least one.
  std::int64_t stepTicks = 1;
  AVCodecContext* decoder = nullptr;
  AVCodecContext* encoder = nullptr;
  AVCodecContext* soundEncoder = nullptr;
  SwsContext* scaler = nullptr;
  // Buffers of scaled pictures, each back in the pool once the encoder and the held last picture let
  // it go: a picture of megabytes made afresh would fault every page in again.
  AVBufferPool* scaledPictures = nullptr;
  AVPacket* packet = nullptr;
  AVPacket* encoded = nullptr;
  AVFrame* frame = nullptr;
  // The latest picture that starts before the stretch: the one on screen when the stretch begins.
  AVFrame* beforeFirst = nullptr;
  bool hasBeforeFirst = false;
  // A reference to the picture encoded last, kept so that it can be sent once more at the end.
  AVFrame* lastPicture = nullptr;
  std::int64_t lastTimestamp = 0;
  bool videoDone = false;
  std::int64_t frames = 0;
  int encodedWidth = 0;
  int encodedHeight = 0;
  AVFormatContext* output = nullptr;
  AVStream* videoOut = nullptr;
  AVStream* soundOut = nullptr;
  std::unique_ptr<MovieOutputFile> file;
  // Runs before the movie is read; then the mix is made with what it lowered.
  std::unique_ptr<MovieSoundCheck> soundCheck;
  std::unique_ptr<MovieSoundMix> sound;
  // The movie is being read: sought to the stretch's start.
  bool readingMovie = false;
  // Called after each encoded picture without a test for empty, so it must be set before packets
  // are read.
  std::function<void(std::int64_t)> reportTimestamp;

  explicit Run(const MovieExportPlan& plan) : plan(plan) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  // Also runs after a setup that stopped halfway, as FFmpeg's free functions accept what was not
  // made. The mix was given the sound encoder and the file was attached to the output, so each
  // goes before what it was tied to.
  ~Run() {
    soundCheck.reset();
    sound.reset();
    MovieSoundMix::closeEncoder(soundEncoder);
    file.reset();
    avformat_free_context(output);
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_frame_free(&beforeFirst);
    av_frame_free(&lastPicture);
    av_packet_free(&packet);
    av_packet_free(&encoded);
    avcodec_free_context(&decoder);
    avcodec_free_context(&encoder);
    // The pool's memory goes only when the last buffer taken from it is back, so a picture still
    // referenced elsewhere would stay valid.
    av_buffer_pool_uninit(&scaledPictures);
  }

  SessionStep openVideo() {
    input = plan.movie->format();
    video = plan.movie->video();
    const AVStream* track = input->streams[video];
    timeBase = track->time_base;
    firstTicks = ExportMediaTime::toStream(plan.first, timeBase);
    const double step = plan.step / av_q2d(timeBase);
    // A step of 1/30 s in ticks of 1/600 s is 20. A step shorter than a tick, or one that is no
    // sensible number, leaves the default of one tick.
    if (std::isfinite(step) && step >= 1 && step < 1e12) stepTicks = std::llround(step);
    const AVCodec* codec = avcodec_find_decoder(track->codecpar->codec_id);
    if (codec == nullptr) return unexpected(sessionUnreadable());
    decoder = avcodec_alloc_context3(codec);
    packet = av_packet_alloc();
    encoded = av_packet_alloc();
    frame = av_frame_alloc();
    beforeFirst = av_frame_alloc();
    if (decoder == nullptr || packet == nullptr || encoded == nullptr || frame == nullptr || beforeFirst == nullptr) {
      return unexpected(ExportError::fromPosixCode(ENOMEM));
    }
    if (avcodec_parameters_to_context(decoder, track->codecpar) < 0) return unexpected(sessionUnreadable());
    // Makes the decoder refuse a picture with too many pixels before it allocates memory for it.
    decoder->max_pixels = PictureLimits::largestPixelCount;
    // Zero lets FFmpeg choose the number of threads.
    decoder->thread_count = 0;
    if (const int opened = avcodec_open2(decoder, codec, nullptr); opened < 0) {
      return unexpected(ExportError::fromMediaCode(opened));
    }
    return {};
  }

  SessionStep openOutput(FileDescriptor descriptor) {
    // The format is named outright, so the staged file's name needs no .mp4 ending.
    if (const int made = avformat_alloc_output_context2(&output, nullptr, "mp4", plan.hidden.c_str()); made < 0) {
      return unexpected(ExportError::fromMediaCode(made));
    }
    auto attached = MovieOutputFile::attach(std::move(descriptor), output);
    if (!attached) return unexpected(ExportError::fromMediaCode(attached.error()));
    file = std::move(*attached);
    return {};
  }

  SessionStep openVideoEncoder() {
    // Pictures are encoded as they are stored, not as shown, and the display matrix turns them on
    // playing: an output of 1080 by 1920 from a recording with a quarter turn is encoded as 1920
    // by 1080.
    const bool turned = plan.movie->transform().isQuarterTurn();
    encodedWidth = static_cast<int>(turned ? plan.size.height : plan.size.width);
    encodedHeight = static_cast<int>(turned ? plan.size.width : plan.size.height);
    const bool hevc = plan.options.codec == ExportVideoCodec::hevc;
    const AVCodec* codec = avcodec_find_encoder_by_name(hevc ? "libx265" : "libx264");
    if (codec == nullptr) return unexpected(ExportError::failed(AVERROR_ENCODER_NOT_FOUND));
    encoder = avcodec_alloc_context3(codec);
    if (encoder == nullptr) return unexpected(ExportError::fromPosixCode(ENOMEM));
    const double framesPerSecond = plan.movie->facts().framesPerSecond;
    encoder->width = encodedWidth;
    encoder->height = encodedHeight;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // Pictures of the encoder's own format keep their values through scaling, so the export says what
    // the recording says of them; untagged, a player guesses the matrix by the size and may shift the
    // colours.
    if (decoder->pix_fmt == AV_PIX_FMT_YUV420P) {
      encoder->colorspace = decoder->colorspace;
      encoder->color_range = decoder->color_range;
      encoder->color_primaries = decoder->color_primaries;
      encoder->color_trc = decoder->color_trc;
    }
    // The encoder counts in the recording's own ticks, so the pictures' stamps need no conversion
    // before they are muxed.
    encoder->time_base = timeBase;
    encoder->bit_rate = ExportPlan::videoBitRate(plan.options.codec, plan.size, framesPerSecond);
    // Without B-frames, packets leave the encoder in the order the pictures are shown.
    encoder->max_b_frames = 0;
    encoder->thread_count = 0;
    // Only a hint for the encoder: the stamps carry the real timing, so an unusable rate is simply
    // left unset.
    if (std::isfinite(framesPerSecond) && framesPerSecond >= 1) encoder->framerate = av_d2q(framesPerSecond, 100000);
    // MP4 stores the codec's headers once for the track, not in the packets. The flag has to be
    // set before the encoder is opened.
    if ((output->oformat->flags & AVFMT_GLOBALHEADER) != 0) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (hevc) av_opt_set(encoder->priv_data, "x265-params", "log-level=error:bframes=0", 0);
    if (const int opened = avcodec_open2(encoder, codec, nullptr); opened < 0) {
      return unexpected(ExportError::fromMediaCode(opened));
    }
    videoOut = avformat_new_stream(output, nullptr);
    if (videoOut == nullptr) return unexpected(ExportError::fromPosixCode(ENOMEM));
    // Copied after opening, since the codec's headers exist only from then on.
    avcodec_parameters_from_context(videoOut->codecpar, encoder);
    videoOut->time_base = encoder->time_base;
    const auto& matrix = plan.movie->displayMatrix();
    // Matrix entries are fixed point: one is 1 << 16 in the first two columns and 1 << 30 in the
    // last. An identity matrix turns nothing and is not written.
    const std::array<std::int32_t, 9> identity{1 << 16, 0, 0, 0, 1 << 16, 0, 0, 0, 1 << 30};
    if (matrix != identity) {
      auto* side = av_stream_new_side_data(videoOut, AV_PKT_DATA_DISPLAYMATRIX, sizeof(matrix));
      if (side == nullptr) return unexpected(ExportError::fromPosixCode(ENOMEM));
      std::memcpy(side, matrix.data(), sizeof(matrix));
    }
    return {};
  }

  // Without a track to mix, neither the check nor the mix is ever made, and the later steps take
  // their absence to mean a movie without sound.
  SessionStep openSound() {
    std::vector<MovieSoundMix::Track> tracks;
    if (const auto stream = plan.movie->sound()) tracks.push_back({*stream, 1.0f});
    const auto gain = plan.options.microphone.gain();
    // A microphone without a gain is left out of the mix, not mixed in at zero.
    if (const auto stream = plan.movie->microphone(); stream && gain) {
      tracks.push_back({*stream, static_cast<float>(*gain)});
    }
    if (tracks.empty()) return {};
    const bool globalHeader = (output->oformat->flags & AVFMT_GLOBALHEADER) != 0;
    auto opened = MovieSoundMix::openEncoder(globalHeader);
    if (!opened) return unexpected(opened.error());
    soundEncoder = *opened;
    soundOut = avformat_new_stream(output, nullptr);
    if (soundOut == nullptr) return unexpected(ExportError::fromPosixCode(ENOMEM));
    avcodec_parameters_from_context(soundOut->codecpar, soundEncoder);
    soundOut->time_base = soundEncoder->time_base;
    const double seconds = std::max(0.0, plan.end.seconds() - plan.first.seconds());
    // The cap on the seconds keeps an absurd length from overflowing the sample count.
    const auto total = static_cast<std::int64_t>(std::llround(std::min(seconds, 1e12) * ExportPlan::audioSampleRate));
    soundCheck = std::make_unique<MovieSoundCheck>(
        MovieSoundCheck::Reading{input, video, firstTicks, std::move(tracks), plan.first, total, globalHeader});
    return {};
  }

  // The sound's check is done: the movie's mix lowers what it found.
  SessionStep openSoundMix() {
    // A reference into the check, which is why the check is let go only after the mix has been
    // opened from it.
    const MovieSoundCheck::Reading& reading = soundCheck->reading();
    auto mix = MovieSoundMix::open(input, reading.tracks, reading.first, reading.totalSamples, soundEncoder,
                                   soundCheck->lowered());
    if (!mix) return unexpected(mix.error());
    sound = std::move(*mix);
    // From here on a turn no longer finds a check to run and goes on to the movie.
    soundCheck.reset();
    return {};
  }

  SessionStep seekToFirst() {
    // With the start as the upper bound, the seek lands at or before it, so that the picture
    // showing at the start can be decoded too. It comes after the sound's check, which reads from
    // the same input and moves its position.
    if (const int sought = avformat_seek_file(input, video, INT64_MIN, firstTicks, firstTicks, 0); sought < 0) {
      return unexpected(ExportError::fromMediaCode(sought));
    }
    readingMovie = true;
    return {};
  }

  // Needs both streams in place, as none can be added after the header. With faststart the muxer
  // moves the index to the front of the file at the end, so that playing can begin before the
  // whole file has arrived.
  SessionStep begin() {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    const int written = avformat_write_header(output, &options);
    // The muxer leaves behind the options it did not use, so the dictionary is freed whether or
    // not the header was written.
    av_dict_free(&options);
    if (written < 0) return unexpected(ExportError::fromMediaCode(written));
    return checkOutput();
  }

  // Writing is buffered, so a failed write may show up here and not in the result of the call that
  // caused it.
  SessionStep checkOutput() const {
    if (output->pb != nullptr && output->pb->error < 0)
      return unexpected(ExportError::fromMediaCode(output->pb->error));
    return {};
  }

  // Takes all the packets the encoder has ready. EAGAIN means it wants more input and EOF that it
  // is flushed, so both end the loop normally.
  SessionStep drain(AVCodecContext* codec, AVStream* stream) {
    for (;;) {
      const int received = avcodec_receive_packet(codec, encoded);
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return checkOutput();
      if (received < 0) return unexpected(ExportError::fromMediaCode(received));
      // The muxer ends the track at the last picture's start plus its duration, and the encoder sets
      // none: a movie of one picture would last nothing and show nothing. A step lets the last picture
      // last at least one frame of the recording; the others last until the next picture anyway.
      if (codec == encoder) encoded->duration = stepTicks;
      // The duration is in the encoder's ticks and has to be set before this: 20 ticks of 1/600 s
      // become 512 in a stream of 1/15360 s. The muxer may change a stream's time base when it
      // writes the header, so the stream's is read here.
      av_packet_rescale_ts(encoded, codec->time_base, stream->time_base);
      encoded->stream_index = stream->index;
      // The muxer takes over the packet's data and leaves the packet blank, so one packet serves
      // both encoders.
      if (const int written = av_interleaved_write_frame(output, encoded); written < 0) {
        return unexpected(ExportError::fromMediaCode(written));
      }
    }
  }

  SessionStep encodeVideo(AVFrame* picture) {
    // A null picture tells the encoder that no more will come, and draining then yields what it
    // still held.
    if (const int sent = avcodec_send_frame(encoder, picture); sent < 0) {
      return unexpected(ExportError::fromMediaCode(sent));
    }
    return drain(encoder, videoOut);
  }

  SessionStep encodeSound(AVFrame* samples) {
    if (const int sent = avcodec_send_frame(soundEncoder, samples); sent < 0) {
      return unexpected(ExportError::fromMediaCode(sent));
    }
    return drain(soundEncoder, soundOut);
  }

  // Encodes a decoded picture shown from `timestamp` (source ticks) on.
  SessionStep emit(const AVFrame* picture, std::int64_t timestamp) {
    // Checked for each picture, since the size may change in the middle of a recording.
    if (!PictureLimits::allows(picture->width, picture->height)) return unexpected(sessionUnreadable());
    AVFrame* scaled = scaledCopy(picture);
    if (scaled == nullptr) return unexpected(ExportError::failed(-2));
    // The encoder places its own key frames, not where the recording had them.
    scaled->pict_type = AV_PICTURE_TYPE_NONE;
    // With the start at tick 1200, a picture at 1260 is stamped 60.
    scaled->pts = std::max<std::int64_t>(0, timestamp - firstTicks);
    // Lets go of this reference only; the encoder holds its own to any picture it still needs.
    av_frame_free(&lastPicture);
    lastPicture = scaled;
    lastTimestamp = timestamp;
    ++frames;
    if (auto sent = encodeVideo(scaled); !sent) return sent;
    reportTimestamp(timestamp);
    return {};
  }

  // The picture at the encoded size: the decoded one itself when it has that size already, else a
  // scaled copy. None when it cannot be converted.
  AVFrame* scaledCopy(const AVFrame* picture) {
    const bool asEncoded =
        picture->width == encodedWidth && picture->height == encodedHeight && picture->format == AV_PIX_FMT_YUV420P;
    // A clone shares the pixels but has its own stamp and picture type, so changing those leaves
    // the decoded frame as it was.
    if (asEncoded) return av_frame_clone(picture);
    // Gives back the same scaler while size and format stay the same, and replaces it when the
    // recording changes either.
    scaler =
        sws_getCachedContext(scaler, picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
                             encodedWidth, encodedHeight, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (scaler == nullptr) return nullptr;
    if (scaledPictures == nullptr) {
      // The size includes the padding of the rows: at a width of 1000, a brightness row takes 1024
      // bytes and a colour row 512.
      const int bytes = av_image_get_buffer_size(AV_PIX_FMT_YUV420P, encodedWidth, encodedHeight, sessionRowAlignment);
      if (bytes < 0) return nullptr;
      // The pool's own alignment covers the first plane, the row sizes keep the later ones aligned, and
      // the padding lets a coder's vector loads run past the last row, as they may on FFmpeg's frames.
      scaledPictures = av_buffer_pool_init(static_cast<std::size_t>(bytes) + AV_INPUT_BUFFER_PADDING_SIZE, nullptr);
      if (scaledPictures == nullptr) return nullptr;
    }
    AVFrame* scaled = av_frame_alloc();
    if (scaled == nullptr) return nullptr;
    scaled->format = AV_PIX_FMT_YUV420P;
    scaled->width = encodedWidth;
    scaled->height = encodedHeight;
    // The frame's only buffer, which holds all three planes; it returns to the pool when the last
    // reference to it goes.
    scaled->buf[0] = av_buffer_pool_get(scaledPictures);
    // The order matters: the planes can be laid out only in a buffer that was obtained, and scaled
    // into only once laid out. A count of rows other than the full height is a failure as well.
    if (scaled->buf[0] == nullptr ||
        av_image_fill_arrays(scaled->data, scaled->linesize, scaled->buf[0]->data, AV_PIX_FMT_YUV420P, encodedWidth,
                             encodedHeight, sessionRowAlignment) < 0 ||
        sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, scaled->data, scaled->linesize) !=
            encodedHeight) {
      // Freeing also sets the pointer to null, which is what the caller then gets.
      av_frame_free(&scaled);
    }
    return scaled;
  }

  // Sorts a picture by its time. With a stretch from 2.00 s, a picture at 1.97 s is held; if the
  // next is at 2.01 s, the held one is encoded first, as starting at 2.00 s. If the next is at
  // exactly 2.00 s, the held one is dropped, as it would not be seen.
  SessionStep takePicture(const AVFrame* picture) {
    const std::int64_t stamp = picture->best_effort_timestamp;
    // Once a picture at or past the end was seen, those the decoder still gives out are ignored,
    // as are pictures without a time.
    if (stamp == AV_NOPTS_VALUE || videoDone) return {};
    if (ExportMediaTime::compare(stamp, timeBase, plan.end) >= 0) {
      videoDone = true;
      return {};
    }
    const int atFirst = ExportMediaTime::compare(stamp, timeBase, plan.first);
    if (atFirst < 0) {
      // A frame must be empty before it takes a new reference, or the old picture's buffers would
      // leak.
      av_frame_unref(beforeFirst);
      if (const int kept = av_frame_ref(beforeFirst, picture); kept < 0)
        return unexpected(ExportError::fromMediaCode(kept));
      hasBeforeFirst = true;
      return {};
    }
    if (hasBeforeFirst) {
      hasBeforeFirst = false;
      if (atFirst > 0) {
        if (auto shown = emit(beforeFirst, firstTicks); !shown) return shown;
      }
      av_frame_unref(beforeFirst);
    }
    return emit(picture, stamp);
  }

  // Sends one packet, or null to flush, and takes every picture that comes out; one packet may
  // yield none or several.
  SessionStep decodeVideo(const AVPacket* videoPacket) {
    const int sent = avcodec_send_packet(decoder, videoPacket);
    if (sent < 0 && sent != AVERROR_EOF) return unexpected(ExportError::fromMediaCode(sent));
    for (;;) {
      const int received = avcodec_receive_frame(decoder, frame);
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return {};
      if (received < 0) return unexpected(ExportError::fromMediaCode(received));
      auto taken = takePicture(frame);
      // Released before the result is looked at, so on failure too; a picture kept by takePicture
      // has a reference of its own.
      av_frame_unref(frame);
      if (!taken) return taken;
    }
  }

  // The video's end: the picture showing at the start when nothing came after it, and the held last
  // picture, then the encoder's remaining packets.
  SessionStep finishVideo() {
    // Still set when no picture fell within the stretch, as in a recording of a still screen: the
    // movie then consists of the picture from before it.
    if (hasBeforeFirst) {
      hasBeforeFirst = false;
      if (auto shown = emit(beforeFirst, firstTicks); !shown) return shown;
    }
    const double step = plan.step;
    if (lastPicture != nullptr && std::isfinite(step) && step > 0) {
      // The last picture is sent again one step before the end, so that the track lasts as long as
      // the stretch. With an end at 10 s and a step of 0.1 s, a last picture at 4 s is repeated at
      // 9.9 s; one at 9.87 s is not, as it lies within half a step of that.
      const ExportTime hold = ExportTime::fromSeconds(plan.end.seconds() - step, 90000);
      const double lastSeconds = static_cast<double>(lastTimestamp) * av_q2d(timeBase);
      if (lastSeconds + step / 2 < hold.seconds()) {
        // A clone, so that the stamp of the picture already sent stays untouched. It bypasses emit
        // and so does not add to the count of frames.
        AVFrame* held = av_frame_clone(lastPicture);
        if (held == nullptr) return unexpected(ExportError::fromPosixCode(ENOMEM));
        held->pts = ExportMediaTime::toStream(hold, timeBase) - firstTicks;
        auto sent = encodeVideo(held);
        av_frame_free(&held);
        if (!sent) return sent;
      }
    }
    return encodeVideo(nullptr);
  }

  SessionStep mixSound(bool atEnd) {
    if (!sound) return {};
    return sound->mix(atEnd, [this](AVFrame* samples) { return encodeSound(samples); });
  }

  // Reads up to one turn of packets, of the sound's check first; true once the input is done.
  Expected<bool, ExportError> pump() {
    if (soundCheck) {
      const auto checked = soundCheck->turn(sessionTurnPackets);
      if (!checked) return unexpected(checked.error());
      // The check has more to read; returning here lets the session look for a cancel or a stall
      // before the next turn.
      if (!*checked) return false;
      if (auto opened = openSoundMix(); !opened) return unexpected(opened.error());
    }
    if (!readingMovie) {
      if (auto sought = seekToFirst(); !sought) return unexpected(sought.error());
    }
    for (int count = 0; count < sessionTurnPackets; ++count) {
      // Stops as soon as pictures and sound have both reached the stretch's end, without reading
      // the rest of the recording.
      if (videoDone && (!sound || sound->isComplete())) return true;
      const int read = av_read_frame(input, packet);
      if (read == AVERROR_EOF) return true;
      if (read < 0) return unexpected(ExportError::fromMediaCode(read));
      SessionStep step;
      if (packet->stream_index == video) {
        // Pictures past the end are not decoded, though reading goes on while the sound still
        // needs packets.
        if (!videoDone) step = decodeVideo(packet);
      } else if (sound && sound->reads(packet->stream_index)) {
        step = sound->take(packet->stream_index, packet);
        if (step) step = mixSound(false);
      }
      // Comes before the test of the step, so that the packet's data is released on failure as
      // well.
      av_packet_unref(packet);
      if (!step) return unexpected(step.error());
    }
    return false;
  }

  // The order is fixed: the decoder's remaining pictures go in before the video encoder is
  // flushed, as it takes none afterwards, and both encoders are emptied before the trailer closes
  // the tracks.
  Expected<MovieExportWritten, ExportError> finish() {
    // When the end was already seen, whatever the decoder still holds lies outside the stretch and
    // needs no flush.
    if (!videoDone) {
      if (auto flushed = decodeVideo(nullptr); !flushed) return unexpected(flushed.error());
    }
    if (auto ended = finishVideo(); !ended) return unexpected(ended.error());
    if (sound) {
      if (auto ended = sound->finish(); !ended) return unexpected(ended.error());
      if (auto mixed = mixSound(true); !mixed) return unexpected(mixed.error());
      if (auto flushed = encodeSound(nullptr); !flushed) return unexpected(flushed.error());
    }
    if (const int trailer = av_write_trailer(output); trailer < 0) {
      return unexpected(ExportError::fromMediaCode(trailer));
    }
    // Last of all, since writing the trailer still changes the file.
    if (auto finished = file->finish(); !finished) return unexpected(ExportError::fromMediaCode(finished.error()));
    return MovieExportWritten{frames};
  }
};

// The session has to be owned by a shared pointer, because the blocks it queues keep it alive
// through shared_from_this.
std::shared_ptr<MovieExportSession> MovieExportSession::make(MovieExportPlan plan, std::string label,
                                                             std::shared_ptr<const ExportStall> stall,
                                                             Progress progress, MovieOutputFile::Creator create) {
  return std::shared_ptr<MovieExportSession>(new MovieExportSession(std::move(plan), std::move(label), std::move(stall),
                                                                    std::move(progress), std::move(create)));
}

MovieExportSession::MovieExportSession(MovieExportPlan plan, std::string label,
                                       std::shared_ptr<const ExportStall> stall, Progress progress,
                                       MovieOutputFile::Creator create)
    : plan_(std::move(plan)),
      queue_(std::move(label)),
      stall_(std::move(stall)),
      progress_(std::move(progress)),
      create_(std::move(create)) {}

// Defined here, where Run is a complete type that can be destroyed.
MovieExportSession::~MovieExportSession() = default;

void MovieExportSession::start(Completion completion) {
  queue_.async([self = shared_from_this(), completion = std::move(completion)]() mutable {
    // Stored on the queue, where turns, cancels and deliveries also use it.
    self->completion_.emplace(std::move(completion));
    self->setup();
  });
}

void MovieExportSession::cancel() {
  // The flag is set at once, for a setup or turn that has yet to begin; the queued block delivers
  // the cancellation if no result has gone out by then. Before a start there is no completion, so
  // the block does nothing and setup finds the flag.
  cancellation_.cancel();
  queue_.async([self = shared_from_this()] {
    if (self->completion_) self->deliver(unexpected(ExportError::of(ExportError::Kind::cancelled)));
  });
}

void MovieExportSession::setup() {
  if (cancellation_.isCancelled()) return deliver(unexpected(ExportError::of(ExportError::Kind::cancelled)));
  run_ = std::make_unique<Run>(plan_);
  // Holds a plain pointer: the session owns the run, and a shared pointer here would make the two
  // keep each other alive.
  run_->reportTimestamp = [this](std::int64_t timestamp) { report(timestamp); };
  if (auto opened = run_->openVideo(); !opened) return deliver(unexpected(opened.error()));
  auto created = create_(plan_.hidden);
  if (!created) return deliver(unexpected(ExportError::fromPosixCode(created.error())));
  // Set only once the file was created, so that an earlier failure does not delete a file this
  // session did not make.
  staged_ = true;
  SessionStep step = run_->openOutput(std::move(*created));
  if (step) step = run_->openVideoEncoder();
  if (step) step = run_->openSound();
  if (step) step = run_->begin();
  if (!step) return deliver(unexpected(step.error()));
  queue_.async([self = shared_from_this()] { self->turn(); });
}

void MovieExportSession::turn() {
  // A cancel may have delivered while this turn waited in the queue, and the run is gone then.
  if (!completion_) return;
  if (cancellation_.isCancelled()) return deliver(unexpected(ExportError::of(ExportError::Kind::cancelled)));
  if (stall_ && stall_->isStalled()) {
    // Asks again later instead of waiting here, which leaves the queue free for a cancel.
    queue_.asyncAfter(HostClock::now() + sessionStallRecheck, [self = shared_from_this()] { self->turn(); });
    return;
  }
  const auto pumped = run_->pump();
  if (!pumped) return deliver(unexpected(pumped.error()));
  if (!*pumped) {
    queue_.async([self = shared_from_this()] { self->turn(); });
    return;
  }
  deliver(run_->finish());
}

void MovieExportSession::report(std::int64_t sourceTimestamp) {
  const double start = plan_.first.seconds();
  const double length = plan_.end.seconds() - start;
  // Written as a negation so that a length that is not a number is turned away too; the test of
  // the fraction below does the same.
  if (!(length > 0)) return;
  const double at = static_cast<double>(sourceTimestamp) * av_q2d(run_->timeBase);
  // In a stretch from 2 s to 12 s, a picture at 7 s gives 0.5.
  double fraction = (at - start) / length;
  if (!(fraction >= 0)) fraction = 0;
  fraction = std::min(fraction, sessionProgressMost);
  if (fraction >= lastFraction_ + sessionProgressStep) {
    lastFraction_ = fraction;
    if (progress_) progress_(fraction);
  }
}

// Gives the result out once: the completion is taken out of the session first, so a later call
// returns at the top.
void MovieExportSession::deliver(Result result) {
  if (!completion_) return;
  Completion completion = std::move(*completion_);
  completion_.reset();
  // Closes the file and frees the encoders before the staged file is removed or the completion
  // hears of it.
  run_.reset();
  if (!result && staged_) {
    ExportFilePlacer::removeLeftovers(plan_.hidden);
    ::unlink(plan_.hidden.c_str());
  }
  // Comes last, so that the caller finds the export already torn down, with the staged file in
  // place after success.
  completion(std::move(result));
}

}  // namespace quorvel
