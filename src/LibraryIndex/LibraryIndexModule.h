#pragma once
// The library module's log: one category shared by the store and the indexer.
#include <memory>
#include <string_view>

namespace spdlog {
class logger;
}

namespace quorvel::LibraryIndexModule {

inline constexpr std::string_view logCategory = "LibraryIndex";

// Made on first use.
std::shared_ptr<spdlog::logger> logger();

}  // namespace quorvel::LibraryIndexModule
