/*
 * Fills a PulseView through four asynchronous requests that share one heap-allocated PulseQuery.
 * Their callbacks copy what they need, since the server's structures last only as long as the
 * callback, and report the end of their answer through finishOne; the fourth report runs `done`. A
 * request added or dropped here needs the starting value of `outstanding` changed with it.
 */
#include "Capture/Live/PulseView.h"

#include <pulse/pulseaudio.h>

#include <climits>
#include <cstdlib>

#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {
namespace {

std::string pulseText(const char* text) { return text == nullptr ? std::string() : UnicodeText::repairedUtf8(text); }

// The whole text must be a positive number: "4711" gives 4711, while "12x", "-3" or an empty text
// gives 0, for which pidOf falls back on the client's process.
std::int32_t pulsePID(const pa_proplist* properties) {
  const char* text = properties == nullptr ? nullptr : pa_proplist_gets(properties, PA_PROP_APPLICATION_PROCESS_ID);
  if (text == nullptr) return 0;
  char* end = nullptr;
  const long pid = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && pid > 0 && pid <= INT32_MAX ? static_cast<std::int32_t>(pid) : 0;
}

}  // namespace

bool askPulseView(pa_context* context, std::function<void(const PulseQuery&)> done) {
  auto* round = new PulseQuery;
  round->done = [round, done = std::move(done)](const PulseQuery& finished) {
    done(finished);
    // This destroys the closure that is running as well, so nothing may come after it.
    delete round;
  };
  const auto track = [&](pa_operation* operation) {
    // No callback will come for a request that could not be sent, so it is counted here; otherwise
    // the round would never end.
    if (operation == nullptr) {
      round->finishOne(false);
    } else {
      pa_operation_unref(operation);
    }
  };
  track(pa_context_get_server_info(
      context,
      [](pa_context*, const pa_server_info* info, void* userdata) {
        auto& query = *static_cast<PulseQuery*>(userdata);
        if (info != nullptr) query.view.defaultSink = pulseText(info->default_sink_name);
        query.finishOne(info != nullptr);
      },
      round));
  track(pa_context_get_sink_info_list(
      context,
      [](pa_context*, const pa_sink_info* info, int eol, void* userdata) {
        auto& query = *static_cast<PulseQuery*>(userdata);
        // Positive at the list's end and negative on an error; `info` holds no entry in either
        // case.
        if (eol != 0) return query.finishOne(eol > 0);
        query.view.sinks.push_back({info->index, pulseText(info->name), info->sample_spec.rate});
      },
      round));
  track(pa_context_get_sink_input_info_list(
      context,
      [](pa_context*, const pa_sink_input_info* info, int eol, void* userdata) {
        auto& query = *static_cast<PulseQuery*>(userdata);
        if (eol != 0) return query.finishOne(eol > 0);
        query.view.inputs.push_back({info->index, info->sink, info->client, pulsePID(info->proplist)});
      },
      round));
  track(pa_context_get_client_info_list(
      context,
      [](pa_context*, const pa_client_info* info, int eol, void* userdata) {
        auto& query = *static_cast<PulseQuery*>(userdata);
        if (eol != 0) return query.finishOne(eol > 0);
        query.view.clientPIDs[info->index] = pulsePID(info->proplist);
      },
      round));
  return true;
}

}  // namespace quorvel
