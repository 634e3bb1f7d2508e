#pragma once
// The writer factory of the running application: a new movie file, made exclusively at the request's
// path, encoded on FFmpeg, behind the writer pipeline. What the first pictures would pay for the first
// time (the encoder's memory, the conversion and its frames) is made before the writer is returned, so
// before the recording's clock starts.
#include <memory>

#include "QuorvelCore/Expected.h"
#include "VideoEngine/VideoWriterRequest.h"
#include "VideoEngine/VideoWriting.h"
#include "VideoRecorderModel/CaptureProblems.h"

namespace quorvel {

// Fails with the sentence for the person. A corner mark needs a QGuiApplication.
Expected<std::shared_ptr<VideoWriting>, WindowCaptureError> makeLiveVideoWriter(const VideoWriterRequest& request);

}  // namespace quorvel
