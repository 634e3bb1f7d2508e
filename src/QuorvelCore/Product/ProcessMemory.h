#pragma once
// How the process hands freed memory back to the system. Exports, players and picture work churn
// buffers of megabytes on many short-lived threads (the coders' own among them). glibc raises its
// mapping threshold each time a mapped buffer is freed, so that every later one of that size is cut from
// the heap of the arena of the thread that asks, where it stays with the process once freed: ten 1080p
// exports left some 200 MB so, though the blocks in use came back to the same few hundred kilobytes
// after each. An arena limit does not help (one arena kept more); a fixed threshold does. Its cost is a
// fresh mapping, whose pages fault in again, for each large block: the paths that work picture by
// picture therefore keep their large buffers for the whole job (FFmpeg's frame pools, the export's
// scaled pictures, the GIF's pictures, encoder and records, the screen reader's shared segments), so that
// returning large blocks costs them no speed.
namespace quorvel::ProcessMemory {

// At the start of main: blocks from the threshold up stay mappings of their own, returned when freed.
void returnLargeBlocks();

// After a burst of work such as an export: returns the free pages the arenas keep of smaller blocks.
void trimFreePages();

}  // namespace quorvel::ProcessMemory
