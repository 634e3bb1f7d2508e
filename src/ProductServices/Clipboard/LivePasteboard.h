#pragma once
// The application's one writer of the clipboard, through Qt's clipboard (the xcb platform on X11). A
// new screenshot goes on it as a promise of PNG data, encoded only when another program pastes it and
// once for any number of pastes; Qt serves other clients' requests. At quit, a promise still on the
// clipboard becomes plain PNG bytes, which Qt hands to a running clipboard manager when the
// application object ends; without a manager the clipboard ends with the process. Used on the main
// thread, with the QGuiApplication alive.
#include <filesystem>
#include <memory>
#include <vector>

#include "CaptureBar/Shots/ShotFileCopying.h"
#include "CaptureBar/Shots/ShotPasteboard.h"
#include "Markup/HandOut/MarkupPasteboardWriting.h"
#include "QuorvelCore/Desktop/PasteboardWriting.h"

namespace quorvel {

class LivePasteboard final : public ShotPasteboard,
                             public ShotFileCopying,
                             public PasteboardWriting,
                             public MarkupPasteboardWriting {
 public:
  LivePasteboard();
  ~LivePasteboard() override;
  LivePasteboard(const LivePasteboard&) = delete;
  LivePasteboard& operator=(const LivePasteboard&) = delete;

  // One clipboard entry: pictures under the MIME type of their identifier ("public.png",
  // "public.jpeg", "public.heic", "com.compuserve.gif"), a text as UTF-8, files in order as URIs.
  // False, with the clipboard left empty, for an unknown picture type, two pictures of one type, two
  // texts (one entry holds one of each) or a relative path.
  bool write(const std::vector<PasteboardItem>& items) override;
  bool copy(std::shared_ptr<const ShotPicture> picture) override;
  // Reads and converts the file on the thread pool; a file that cannot be read leaves the clipboard
  // as it was.
  Task<bool> copyShotFile(std::filesystem::path file) override;
  // A flattened markup picture as the one picture of an entry.
  bool copyPicture(const std::string& bytes, std::string_view typeIdentifier) override;
  // Turns the last screenshot's promise into plain PNG bytes when the clipboard still holds it.
  void keepPromise();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quorvel
