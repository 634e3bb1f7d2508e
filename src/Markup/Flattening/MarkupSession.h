#pragma once
// One picture open in the markup window: the picture, its editor and the renderer its canvas draws
// with. Copies share the editor.
#include <filesystem>
#include <memory>

#include "Markup/Editor/MarkupEditorModel.h"
#include "Markup/Flattening/MarkupFlattener.h"
#include "Markup/Pictures/MarkupOriginal.h"
#include "Markup/Render/MarkupRenderer.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

struct MarkupSession {
  MarkupOriginal original;
  std::shared_ptr<MarkupEditorModel> model;
  MarkupRenderer renderer;

  // Opens the picture on the flattener, then makes its editor on `mainExecutor`, where the task ends.
  // Nothing is made when the picture cannot be read.
  static Task<Expected<MarkupSession, MarkupPictureError>> open(std::filesystem::path picture,
                                                                std::shared_ptr<MarkupFlattener> flattener,
                                                                Executor& mainExecutor, ProductIdentity identity);
};

}  // namespace quorvel
