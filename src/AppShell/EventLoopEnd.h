#pragma once
// The end of the application's main loop once the quit sequence is done. Qt's own quit first asks every
// window to close and gives up when one keeps itself open, as the markup editor does to ask about its
// document; by then the quit sequence has stored what the windows hold, so the loop ends without asking.
namespace quorvel {

void endEventLoop();

}  // namespace quorvel
