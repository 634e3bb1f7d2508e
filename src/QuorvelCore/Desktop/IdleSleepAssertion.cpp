/*
 * Takes one hold on construction and keeps its id in an optional that doubles as the held flag.
 * release() empties it under the mutex, so the destructor's own call finds nothing left to give
 * back.
 */
#include "QuorvelCore/Desktop/IdleSleepAssertion.h"

#include <utility>

#include "QuorvelCore/Desktop/LogindSleepInhibitor.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/Text/GraphemeText.h"

namespace quorvel {
namespace {

std::shared_ptr<SleepInhibiting> logind() {
  static const auto inhibitor = std::make_shared<LogindSleepInhibitor>(ProductIdentity::current().name);
  return inhibitor;
}

}  // namespace

IdleSleepAssertion::IdleSleepAssertion(std::string_view reason) : IdleSleepAssertion(reason, logind()) {}

IdleSleepAssertion::IdleSleepAssertion(std::string_view reason, std::shared_ptr<SleepInhibiting> inhibitor)
    : inhibitor_(std::move(inhibitor)),
      assertion_(inhibitor_->inhibit(GraphemeText::prefixOfCharacters(reason, maxNameCharacters))) {}

IdleSleepAssertion::~IdleSleepAssertion() { release(); }

void IdleSleepAssertion::release() {
  std::optional<std::uint32_t> taken;
  {
    std::lock_guard lock(mutex_);
    // Only the first caller gets the id out; a second one gets nullopt and does nothing.
    taken = std::exchange(assertion_, std::nullopt);
  }
  // Called after unlocking, so isHeld() on another thread does not wait for the inhibitor.
  if (taken) inhibitor_->release(*taken);
}

bool IdleSleepAssertion::isHeld() const {
  std::lock_guard lock(mutex_);
  return assertion_.has_value();
}

std::optional<std::uint32_t> IdleSleepAssertion::assertionID() const {
  std::lock_guard lock(mutex_);
  return assertion_;
}

}  // namespace quorvel
