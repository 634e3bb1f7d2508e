#pragma once
// Setting up and tearing down a PulseAudio client: a threaded main loop of its own and a context on
// it that connects to the default server, never spawning one, and is unhooked before it goes so that
// no late callback reaches a client that is being torn down. Included only from .cpp files.
#include <pulse/context.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

namespace quorvel::PulseSetup {

// A running main loop; nothing when it cannot be made or started. `atThreadStart`, when given, runs
// first on the loop's thread.
pa_threaded_mainloop* startLoop(void (*atThreadStart)(pa_threaded_mainloop*, void*) = nullptr);
// Stops the loop and frees it; called without the loop's lock.
void endLoop(pa_threaded_mainloop* loop);

struct ContextHandlers {
  pa_context_notify_cb_t stateChanged = nullptr;
  pa_context_subscribe_cb_t serverEvent = nullptr;
  void* userdata = nullptr;
};

// With the loop's lock held: a context named `name` with its handlers; nothing when the library
// refuses to make one.
pa_context* makeContext(pa_threaded_mainloop* loop, const char* name, ContextHandlers handlers);
// With the loop's lock held: begins connecting to the default server, which may already call the
// state handler; false when connecting could not begin.
bool connect(pa_context* context);
// With the loop's lock held: unhooks, disconnects and releases the context, and empties `context`.
void dropContext(pa_context*& context);

}  // namespace quorvel::PulseSetup
