/*
 * Builds the settings panes' models around shared fakes. The login item and the registrar are
 * moved into members first and the capture bar preview is built next, then the constructor body
 * hands these same objects to the models. Whoever keeps a pointer to either fake therefore acts on
 * what the panes use. The bar's shortcut goes to the registrar before the search shortcut model
 * starts.
 */
#include "ProductUI/Models/Doubles/SettingsSample.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "CaptureBar/Keys/AnsiKeyLabels.h"
#include "LibraryIndex/Doubles/InMemoryIndexingSettings.h"
#include "ProductUI/Models/Doubles/FakeLibraryFiles.h"
#include "ProductUI/Models/Doubles/ShellSample.h"

namespace quorvel {

namespace {

Task<std::vector<Acknowledgement>> sampleAcknowledgements() { co_return std::vector{ShellSample::acknowledgement()}; }

Task<void> settingsSampleReadsNothing() { co_return; }

}  // namespace

AppVersion SettingsSample::version() { return {"1.0", "42"}; }

SettingsSample::SettingsSample(Executor& main, std::shared_ptr<FakeLoginItem> login,
                               std::shared_ptr<FakeHotKeyRegistrar> keys, CaptureOptions options, AppVersion shown)
    : loginItem(std::move(login)),
      registrar(std::move(keys)),
      bar(main, FixedDisplayLister::sampleLayout(), options, true) {
  // The result is discarded, so construction goes on whether or not the registrar accepts the
  // shortcut.
  static_cast<void>(bar.model->changeShortcut(bar.model->shortcut(), *registrar));
  const std::filesystem::path homeFolder(home);
  const std::string name = ProductIdentity::placeholder().name;
  const LibraryFolders folders(homeFolder / "Pictures" / name, homeFolder / "Movies" / name);

  parts.about = AboutSettingsModel::make(main, ShellSample::productName(), &sampleAcknowledgements);
  parts.about->preset({ShellSample::acknowledgement()});
  parts.search = SearchShortcutModel::make(main, registrar, bar.settings, std::make_shared<AnsiKeyLabels>(),
                                           [](std::optional<double>) {});
  parts.search->start();
  // The callback holds its own reference to the counter, so counting still works if the model
  // outlives this sample.
  parts.general = std::make_shared<GeneralSettingsModel>(ShellSample::productName(), std::move(shown), loginItem,
                                                         [welcome = welcome] { ++*welcome; });
  parts.capture = std::make_shared<CaptureSettingsModel>(bar.model, registrar, std::make_shared<AnsiKeyLabels>());
  parts.bar = bar.model;
  // The folders are captured by copy, because the local ends with the constructor while the model
  // keeps the callback.
  parts.library = std::make_shared<LibrarySettingsModel>(
      main, std::make_shared<InMemoryIndexingSettings>(std::set{UnderstandingJobKind::screenText}),
      [folders] { return folders; }, std::make_shared<FakeLibraryFiles>(true), &settingsSampleReadsNothing);
  parts.home = home;
}

}  // namespace quorvel
