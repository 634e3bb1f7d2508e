#pragma once
// The live services behind screenshots, made once for the application over its one X connection: the
// screen-recording permission, the display and window lists, the capturer, the clipboard, the global
// shortcuts, the screenshots folder, the stored capture options, the magnifier's pixels, revealing and
// trashing shot files, the key labels, the markup group and the export group. A plain value: copies
// share every service.
// Its factories make a new model per call (a shot pipeline with its own queue per capture bar).
#include <memory>

#include "CaptureBar/Bar/CaptureBarModel.h"
#include "CaptureBar/SettingsPane/CaptureSettingsModel.h"
#include "CaptureBar/Shots/ShotAnnotating.h"
#include "CaptureBar/Shots/ShotPipeline.h"
#include "CaptureBar/Shots/ShotPreviewModel.h"
#include "CaptureBar/Shots/ShotSink.h"
#include "ProductServices/Composition/ExportServices.h"
#include "ProductServices/Composition/MarkupServices.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/Settings/SettingsStorage.h"

namespace quorvel {

class LiveDisplayLister;
class LiveHotKeyRegistrar;
class LiveKeyLabels;
class LivePasteboard;
class LiveProcessInfoProvider;
class LiveScreenPixelReader;
class LiveScreenRecordingAccess;
class LiveScreenshotCapturer;
class LiveShotsFolder;
class LiveWindowLister;
class ShotRevealing;
class ShotTrashing;
class X11Connection;
class CaptureSettingsStoring;

struct CaptureServices {
  // `pixelScale`: device pixels per point of the screen. `storage`: the application's one settings store.
  CaptureServices(ProductIdentity identity, std::shared_ptr<X11Connection> connection, double pixelScale,
                  std::shared_ptr<SettingsStorage> storage, Executor& main);

  ProductIdentity identity;
  Executor* main;
  double pixelScale;
  std::shared_ptr<X11Connection> connection;
  std::shared_ptr<SettingsStorage> storage;
  std::shared_ptr<LiveScreenRecordingAccess> screenRecordingAccess;
  std::shared_ptr<LiveDisplayLister> displays;
  std::shared_ptr<LiveWindowLister> windows;
  std::shared_ptr<LiveScreenshotCapturer> capturer;
  std::shared_ptr<LivePasteboard> pasteboard;
  std::shared_ptr<LiveHotKeyRegistrar> hotKeys;
  std::shared_ptr<LiveShotsFolder> shotsFolder;
  std::shared_ptr<CaptureSettingsStoring> settings;
  std::shared_ptr<LiveScreenPixelReader> pixels;
  std::shared_ptr<ShotRevealing> revealer;
  std::shared_ptr<ShotTrashing> trash;
  std::shared_ptr<LiveKeyLabels> keyLabels;
  // Which processes are applications, for the sound catalog: the owners of windows on this screen.
  std::shared_ptr<LiveProcessInfoProvider> processInfo;
  // Over the shots folder and the clipboard above.
  MarkupServices markup;
  // Over the shots folder above (`export` is taken by the language).
  ExportServices exports;

  // The hidden file is written without ever replacing an existing one.
  ShotPipeline makeShotPipeline(std::shared_ptr<ShotSink> sink) const;
  std::shared_ptr<CaptureBarModel> makeCaptureBarModel(std::shared_ptr<ShotSink> sink,
                                                       std::shared_ptr<RecordingLaunching> recordingLauncher) const;
  // Copies a shot with markup as its flattened picture, any other as its file.
  std::shared_ptr<ShotPreviewModel> makeShotPreviewModel(std::shared_ptr<ShotAnnotating> annotator) const;
  std::shared_ptr<CaptureSettingsModel> makeCaptureSettingsModel(std::shared_ptr<CaptureBarModel> bar) const;
};

}  // namespace quorvel
