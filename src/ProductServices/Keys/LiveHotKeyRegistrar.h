#pragma once
// The global shortcuts on X11: each registration is a passive grab of its key on the root window, in
// every combination of Caps Lock and NumLock, on a connection of the registrar's own, so that its grabs
// end with it. A thread reads that connection and hands every key event to the main executor, where
// all state lives. Keys are grabbed by their position, so that a layout switch never moves a
// shortcut; when the keyboard mapping changes, every shortcut is grabbed again.
#include <functional>
#include <memory>
#include <optional>

#include "CaptureBar/Keys/HotKeyRegistering.h"
#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class X11Connection;

class LiveHotKeyRegistrar final : public HotKeyRegistering {
 public:
  // `connection` must be the registrar's alone. Used on `main` only.
  LiveHotKeyRegistrar(std::shared_ptr<X11Connection> connection, Executor& main);
  ~LiveHotKeyRegistrar() override;
  LiveHotKeyRegistrar(const LiveHotKeyRegistrar&) = delete;
  LiveHotKeyRegistrar& operator=(const LiveHotKeyRegistrar&) = delete;

  Expected<void, HotKeyError> registerAs(const KeyCombination& combination, const HotKeyName& name) override;
  void unregister(const HotKeyName& name) override;
  AsyncStream<HotKeyName> presses() override;
  // Seconds of HostClock at the press.
  std::optional<double> lastPressUptime(const HotKeyName& name) override;

  // Answers whether a window of ours takes the keys of a press as its own; such a press reaches no
  // stream and counts as no press of the shortcut.
  using PressOffer = std::function<bool(const KeyCombination&)>;
  // Each press is offered here first, on `main`; replaces the offer set before.
  void offerPressesFirst(PressOffer offer);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace quorvel
