#pragma once
// The product name and the acknowledgement that the shell's previews and tests show.
#include <string>

#include "QuorvelCore/Product/AcknowledgementRecord.h"

namespace quorvel::ShellSample {

// The placeholder identity's name.
const std::string& productName();
// One library with its licence.
const Acknowledgement& acknowledgement();

}  // namespace quorvel::ShellSample
