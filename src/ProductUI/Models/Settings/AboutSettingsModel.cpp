/*
 * Loads the list of acknowledgements through the given loader and publishes it to observers.
 * begin() starts the load and loadInto() waits for it and stores the result, while preset() fills
 * in the list directly. hasLoaded_ and loading_ together keep begin() from starting a second load.
 */
#include "ProductUI/Models/Settings/AboutSettingsModel.h"

#include <utility>

namespace quorvel {

std::shared_ptr<AboutSettingsModel> AboutSettingsModel::make(Executor& mainExecutor, std::string productName,
                                                             Loader load) {
  return std::shared_ptr<AboutSettingsModel>(
      new AboutSettingsModel(mainExecutor, std::move(productName), std::move(load)));
}

AboutSettingsModel::AboutSettingsModel(Executor& mainExecutor, std::string productName, Loader load)
    : main_(mainExecutor), productName_(std::move(productName)), load_(std::move(load)) {}

void AboutSettingsModel::begin() {
  if (hasLoaded_ || loading_) return;
  loading_ = spawn(main_, loadInto(weak_from_this(), load_()));
}

void AboutSettingsModel::preset(std::vector<Acknowledgement> acknowledgements) {
  // Set before the list is published, so an observer that calls begin() starts no load.
  hasLoaded_ = true;
  acknowledgements_.set(std::move(acknowledgements));
}

Task<void> AboutSettingsModel::loadInto(std::weak_ptr<AboutSettingsModel> model,
                                        Task<std::vector<Acknowledgement>> loading) {
  std::vector<Acknowledgement> list = co_await std::move(loading);
  // The model is locked only after the wait, so a slow load does not keep it alive.
  const auto alive = model.lock();
  if (!alive) co_return;
  alive->acknowledgements_.set(std::move(list));
  alive->hasLoaded_ = true;
  alive->loading_.reset();
}

}  // namespace quorvel
