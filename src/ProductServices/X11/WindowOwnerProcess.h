#pragma once
// The process a window names as its owner (_NET_WM_PID), believed only for a client of this machine: a
// window forwarded from another host names a process of that host, whose number may belong to an
// unrelated process here. The client's machine is what it wrote into WM_CLIENT_MACHINE.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::WindowOwnerProcess {

// This machine's name as its clients write it; empty when the system does not tell.
std::string thisHost();

// The claimed process, or -1 when there is none, it is out of range, or the window names a machine other
// than `host`. A name and that name followed by a domain are the same machine, in any letter case. A
// window that names no machine is believed: toolkits that leave WM_CLIENT_MACHINE out run here, and
// the clients that reach a display from elsewhere name their machine.
std::int32_t owner(std::optional<std::uint32_t> claimed, const std::optional<std::string>& clientMachine,
                   std::string_view host);

}  // namespace quorvel::WindowOwnerProcess
