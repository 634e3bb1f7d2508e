#pragma once
// The live markup machinery, made once for the application: the flattener drawing annotations over
// pictures and storing them beside the library, the stream of stored changes, the drag-out files, the
// exporter with the shot hand-off and copier over it, the markup window's save panel and share
// presenter and the clipboard. A plain value: copies share every service. Its factory makes a new
// window model per call.
#include <memory>
#include <utility>

#include "Markup/HandOut/MarkupExporter.h"
#include "Markup/HandOut/MarkupShotCopier.h"
#include "Markup/HandOut/MarkupShotHandOff.h"
#include "Markup/Store/MarkupStoreChange.h"
#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

class LiveMarkupSavePanel;
class LiveMarkupSharePresenter;
class LivePasteboard;
class LiveShotsFolder;
class MarkupExportFiles;
class MarkupFlattener;
class MarkupWindowModel;
class PanelWindow;

struct MarkupServices {
  // The markup is filed, and the save panel opens, in the shots folder of the moment.
  MarkupServices(ProductIdentity identity, Executor& main, std::shared_ptr<LiveShotsFolder> shotsFolder,
                 std::shared_ptr<LivePasteboard> pasteboard);

  ProductIdentity identity;
  Executor* main;
  // One stored change per successful save, kept until read, from any thread. One reader at a time.
  std::shared_ptr<AsyncStream<MarkupStoreChange>> changes;
  std::shared_ptr<MarkupFlattener> flattener;
  std::shared_ptr<MarkupExportFiles> files;
  MarkupExporter exporter;
  std::shared_ptr<MarkupShotHandOff> handOff;
  // A shot without markup is copied as its file through the clipboard.
  std::shared_ptr<MarkupShotCopier> shotCopier;
  // What the save panel and the share picker open over: the markup editor, once its controller is made.
  std::shared_ptr<PanelWindow> window;
  std::shared_ptr<LiveMarkupSavePanel> savePanel;
  std::shared_ptr<LiveMarkupSharePresenter> sharePresenter;
  std::shared_ptr<LivePasteboard> pasteboard;

  std::shared_ptr<MarkupWindowModel> makeWindowModel() const;
  // Every drag-out copy an earlier run left is removed on the thread pool; failures are ignored.
  void removeOldDragFiles() const;

 private:
  MarkupServices(ProductIdentity identity, Executor& main, std::shared_ptr<LiveShotsFolder> shotsFolder,
                 std::shared_ptr<LivePasteboard> pasteboard,
                 std::pair<std::shared_ptr<AsyncStream<MarkupStoreChange>>, AsyncStream<MarkupStoreChange>::Continuation>
                     changed);
};

}  // namespace quorvel
