#pragma once
// The status items' mark of recordings and series: our own drawing, tinted like the other symbols.
#include <optional>

#include <QString>

namespace quorvel::RecordingMenuBarMark {

inline const QString assetName = QStringLiteral("MenuBarRecording");

// The mark's symbol name; none when the drawing is missing, and the items show their own symbols.
std::optional<QString> image();

}  // namespace quorvel::RecordingMenuBarMark
