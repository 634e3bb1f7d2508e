#pragma once
// The capture bar's window operations on the real X11 screen: order panels in and out, give the bar the
// keyboard, read the pointer and switch the overlays' cursor.
#include "ProductUI/Widgets/CaptureBar/CaptureWindowing.h"

namespace quorvel {

CaptureWindowing liveCaptureWindowing();

}  // namespace quorvel
