#pragma once
// The short notices of the detail views after Copy, Save or a Show in Files that nothing carried out.
namespace quorvel {

enum class LibraryRecordingNotice { copied, copyFailed, saved, saveFailed };
enum class LibraryShotNotice { copied, copyFailed };
enum class LibrarySeriesNotice { copied, copyFailed, revealFailed };

}  // namespace quorvel
