#pragma once
// The short notices of the detail views after Copy or Save.
namespace quorvel {

enum class LibraryRecordingNotice { copied, copyFailed, saved, saveFailed };
enum class LibraryShotNotice { copied, copyFailed };
enum class LibrarySeriesNotice { copied, copyFailed };

}  // namespace quorvel
