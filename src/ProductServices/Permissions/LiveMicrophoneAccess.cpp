/*
 * Answers both microphone questions with allowed at once, without asking anything or keeping any
 * state.
 */
#include "ProductServices/Permissions/LiveMicrophoneAccess.h"

namespace quorvel {

Task<MicrophoneAccessState> LiveMicrophoneAccess::currentState() { co_return MicrophoneAccessState::allowed; }

Task<MicrophoneAccessState> LiveMicrophoneAccess::request() { co_return MicrophoneAccessState::allowed; }

}  // namespace quorvel
