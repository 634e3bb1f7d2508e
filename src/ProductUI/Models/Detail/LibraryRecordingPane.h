#pragma once
// The two text panes of a recording's detail.
namespace quorvel {

enum class LibraryRecordingPane { transcript, screenText };

}  // namespace quorvel
