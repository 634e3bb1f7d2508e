/*
 * Answers window and display choices from a script, noting each request before answering it. The
 * plain window and picture-in-picture choices answer directly, while those for a numbered window
 * or a display first pass a shared gate that can hold them. Those two fall back on a sample source
 * built from the request when no answer is scripted.
 */
#include "Recording/Doubles/ScriptedWindowChooser.h"

#include <utility>

namespace quorvel {

ScriptedWindowChooser::ScriptedWindowChooser(WindowChoice answer, WindowChoice pictureInPictureAnswer)
    : answer(std::move(answer)), pictureInPictureAnswer(std::move(pictureInPictureAnswer)) {}

Task<WindowChoice> ScriptedWindowChooser::chooseWindow() {
  ++asked_;
  co_return answer;
}

Task<WindowChoice> ScriptedWindowChooser::choosePictureInPicture() {
  ++askedForPictureInPicture_;
  co_return pictureInPictureAnswer;
}

Task<WindowChoice> ScriptedWindowChooser::chooseWindowWithID(std::uint32_t windowID) {
  askedWindowIDs_.push_back(windowID);
  co_await held_.pass();
  // Looked up after the gate, so an answer set while the call is held is the one given.
  if (numberedAnswer) co_return *numberedAnswer;
  co_return WindowChoice::chosen(sampleSource(windowID));
}

Task<WindowChoice> ScriptedWindowChooser::chooseDisplay(std::uint32_t displayID,
                                                        std::optional<CaptureRect> sourceRect) {
  askedDisplays_.push_back(VideoDisplayArea{displayID, sourceRect});
  co_await held_.pass();
  if (displayAnswer) co_return *displayAnswer;
  std::optional<VideoSource> source = sampleDisplaySource(displayID, sourceRect);
  // sampleDisplaySource() may give no source, which becomes a failed choice here because the line
  // below dereferences it.
  if (!source) co_return WindowChoice::failed("The area to record is empty.");
  co_return WindowChoice::chosen(std::move(*source));
}

void ScriptedWindowChooser::setHoldsAnswers(bool holds) {
  if (!holds) {
    // Switching off goes through releaseAnswers() so that calls already waiting are let go too.
    releaseAnswers();
    return;
  }
  holdsAnswers_ = true;
  held_.hold();
}

void ScriptedWindowChooser::releaseAnswers() {
  holdsAnswers_ = false;
  held_.releaseAll();
}

const VideoSource& ScriptedWindowChooser::sampleSource() {
  static const VideoSource sample = [] {
    VideoSource source;
    source.id = *Uuid::parse("6F1C2B60-3A35-4F5E-8D0A-0B4C1E2D3F40");
    source.appName = "Example Player";
    source.bundleID = "org.example.player";
    source.windowTitle = "An online lecture";
    source.widthPoints = 1280;
    source.heightPoints = 720;
    source.pixelScale = 2;
    return source;
  }();
  return sample;
}

VideoSource ScriptedWindowChooser::sampleSource(std::uint32_t windowID) {
  // The copy keeps the shared sample's ID, so the sources for windows 7 and 8 differ just in
  // windowID.
  VideoSource source = sampleSource();
  source.windowID = windowID;
  return source;
}

std::optional<VideoSource> ScriptedWindowChooser::sampleDisplaySource(std::uint32_t displayID,
                                                                      const std::optional<CaptureRect>& sourceRect) {
  // A fresh random ID is passed on each call, unlike the window samples, which share a fixed one.
  return VideoSource::fromOverlayDisplay(OverlayDisplay{displayID, 1440, 900}, sourceRect, 2, Uuid::random());
}

}  // namespace quorvel
