#pragma once
// Test cases that are files live in a folder per case, read by one table of rows in the test. A folder
// without a row would never be read and a row without a folder reads nothing, so a table first checks
// that its rows and the folders are the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::testing {

// Rows are anything with a `folder` member naming their case's folder under `root`.
template <typename Rows>
void expectEveryCaseFolderListed(const std::filesystem::path& root, const Rows& rows) {
  std::vector<std::string> listed;
  for (const auto& row : rows) listed.emplace_back(row.folder);
  std::vector<std::string> present;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    if (entry.is_directory()) present.push_back(entry.path().filename().string());
  }
  std::ranges::sort(listed);
  std::ranges::sort(present);
  EXPECT_EQ(present, listed) << "the case folders under " << root << " and the table's rows differ";
}

}  // namespace quorvel::testing
