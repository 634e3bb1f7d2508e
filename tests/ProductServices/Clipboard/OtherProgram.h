#pragma once
// The clipboard as other programs see it, from a test that owns it through Qt on its private display:
// xclip reads it while this process's event loop answers.
#include <QByteArray>

#include <optional>
#include <string>

namespace quorvel::testing {

// The Qt application of the test process, on the xcb platform of the private display; made once.
void startClipboardApplication();

// What `xclip -selection clipboard -t <target> -o` prints; none when it fails.
std::optional<QByteArray> pastedByOtherProgram(const std::string& target);

}  // namespace quorvel::testing
