/*
 * Wraps the lifetime of a PulseAudio loop and context in calls meant to run in order: startLoop,
 * makeContext, connect, dropContext, endLoop. Handlers are set before connecting, so the first
 * state changes already reach them.
 */
#include "AudioHardware/Live/PulseSetup.h"

namespace quorvel::PulseSetup {

pa_threaded_mainloop* startLoop(void (*atThreadStart)(pa_threaded_mainloop*, void*)) {
  pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
  if (loop == nullptr) return nullptr;
  // Queued before the loop starts, so that it is waiting when the thread begins to run.
  if (atThreadStart != nullptr) pa_threaded_mainloop_once_unlocked(loop, atThreadStart, nullptr);
  if (pa_threaded_mainloop_start(loop) < 0) {
    pa_threaded_mainloop_free(loop);
    return nullptr;
  }
  return loop;
}

void endLoop(pa_threaded_mainloop* loop) {
  if (loop == nullptr) return;
  pa_threaded_mainloop_stop(loop);
  pa_threaded_mainloop_free(loop);
}

pa_context* makeContext(pa_threaded_mainloop* loop, const char* name, ContextHandlers handlers) {
  pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(loop), name);
  if (context == nullptr) return nullptr;
  pa_context_set_state_callback(context, handlers.stateChanged, handlers.userdata);
  pa_context_set_subscribe_callback(context, handlers.serverEvent, handlers.userdata);
  return context;
}

bool connect(pa_context* context) { return pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0; }

void dropContext(pa_context*& context) {
  if (context == nullptr) return;
  // Disconnecting itself changes the context's state, so the handlers must go first or the owner
  // would be told of a failure it caused itself.
  pa_context_set_state_callback(context, nullptr, nullptr);
  pa_context_set_subscribe_callback(context, nullptr, nullptr);
  pa_context_disconnect(context);
  pa_context_unref(context);
  context = nullptr;
}

}  // namespace quorvel::PulseSetup
