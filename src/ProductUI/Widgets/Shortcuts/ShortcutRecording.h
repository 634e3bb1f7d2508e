#pragma once
// What a shortcut recorder shows and drives of the model behind one global shortcut (the capture bar's
// or the search panel's): the recorder is the same for both, the models differ. Main thread only.
#include <vector>

#include "CaptureBar/Keys/KeyCombination.h"
#include "ProductUI/Models/Settings/ShortcutKeys.h"
#include "ProductUI/Models/Texts/LocalizedText.h"
#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

class ShortcutRecording {
 public:
  virtual ~ShortcutRecording() = default;

  // The recorder's accessible name: which shortcut it records.
  virtual LocalizedText title() const = 0;
  virtual bool isRecording() const = 0;
  // The shortcut in force: its modifiers and the key's name.
  virtual ShortcutKeys shortcutKeys() const = 0;
  virtual bool isDefault() const = 0;
  virtual bool canRestoreDefault() const = 0;

  virtual void begin() = 0;
  // A refused combination keeps the recording going.
  virtual void record(const KeyCombination& combination) = 0;
  virtual void cancel() = 0;
  virtual void restoreDefault() = 0;

  // Told after anything above may have changed.
  virtual std::vector<Observers::Token> observe(const Observers::Callback& callback) = 0;
};

}  // namespace quorvel
