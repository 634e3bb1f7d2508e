#pragma once
// The two edges of the kept stretch of a recording.
namespace quorvel {

enum class ExportTrimEdge { start, end };

}  // namespace quorvel
