#pragma once
// The one markup editor of the application, made at its first use (the first Annotate, or the shot
// preview, which opens its shots in it): its save panel and share sheet open over its window, and the
// quit stores the markup being edited first, held once for the person's answer only when it comes from
// the interface. Main thread only.
#include <memory>

namespace quorvel {

class MarkupEditorController;
class ShellServices;

class ShellMarkupEditor {
 public:
  explicit ShellMarkupEditor(ShellServices& services);
  ShellMarkupEditor(const ShellMarkupEditor&) = delete;
  ShellMarkupEditor& operator=(const ShellMarkupEditor&) = delete;

  // Makes the editor when it is missing.
  const std::shared_ptr<MarkupEditorController>& get();
  // None before the first use; the slot stays where it is for as long as this window object.
  const std::shared_ptr<MarkupEditorController>& peek() const { return editor_; }

 private:
  ShellServices& services_;
  std::shared_ptr<MarkupEditorController> editor_;
};

}  // namespace quorvel
