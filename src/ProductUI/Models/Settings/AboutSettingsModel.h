#pragma once
// The About pane of the settings: the privacy lines and the packages the product is built from, each
// with its licence. The list is loaded once, the first time the pane is shown, and kept; a model
// released while its list loads drops the list. Main executor only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Models/Observation/Observed.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Product/AcknowledgementRecord.h"

namespace quorvel {

class AboutSettingsModel final : public std::enable_shared_from_this<AboutSettingsModel> {
 public:
  // Does its work off the main executor.
  using Loader = std::function<Task<std::vector<Acknowledgement>>()>;

  // Nothing is loaded until begin().
  static std::shared_ptr<AboutSettingsModel> make(Executor& mainExecutor, std::string productName, Loader load);

  const std::string& productName() const { return productName_; }
  // Empty until loaded.
  Observed<std::vector<Acknowledgement>>& acknowledgements() { return acknowledgements_; }
  bool isLoading() const { return loading_.has_value(); }
  bool hasLoaded() const { return hasLoaded_; }

  // Starts the one load, unless it ran or runs already.
  void begin();
  // Puts a list in place as loaded, so that no load runs, for preview fixtures.
  void preset(std::vector<Acknowledgement> acknowledgements);

 private:
  AboutSettingsModel(Executor& mainExecutor, std::string productName, Loader load);
  static Task<void> loadInto(std::weak_ptr<AboutSettingsModel> model, Task<std::vector<Acknowledgement>> loading);

  Executor& main_;
  const std::string productName_;
  const Loader load_;
  Observed<std::vector<Acknowledgement>> acknowledgements_;
  std::optional<TaskHandle<void>> loading_;
  bool hasLoaded_ = false;
};

}  // namespace quorvel
