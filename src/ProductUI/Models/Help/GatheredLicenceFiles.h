#pragma once
// What the build gathered for the acknowledgements: for each listed package its installed version and
// copyright file, for each common licence those files name its text, all copied into the product's
// folder "Acknowledgements" and digested there. The table is written by the build.
#include <span>
#include <string_view>

namespace quorvel::Acknowledgements {

struct GatheredLicenceFile {
  // The package's name in the distribution, or the common licence's short name.
  std::string_view key;
  // Empty for a common licence.
  std::string_view version;
  std::string_view fileName;
  std::string_view sha256;
};

// The packages in the order of the list, then the common licences named, in the order of theirs.
std::span<const GatheredLicenceFile> gatheredLicenceFiles();

}  // namespace quorvel::Acknowledgements
