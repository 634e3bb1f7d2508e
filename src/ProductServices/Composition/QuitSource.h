#pragma once
// Where a quit comes from. A person quits in the interface and is there to answer for markup that
// could not be stored, so the first such quit is held with the markup editor in front. A quit signal
// (a logout, a service manager, Ctrl+C in a terminal) has nobody in the interface to answer and would
// be followed by a kill, so nothing holds it.
namespace quorvel {

enum class QuitSource { interface, signal };

}  // namespace quorvel
