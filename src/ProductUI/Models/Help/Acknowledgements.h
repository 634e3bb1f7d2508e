#pragma once
// The open-source packages the product is built from, each with its licence text: the distribution's
// packages whose libraries the program loads, the encoders those load for it, what is compiled in and
// the model data it reads, then once each the common licences their copyright files refer to. The list
// is fixed here; the build reads each package's version and copyright file and carries the texts in
// the product's folder "Acknowledgements".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ProductUI/Models/Help/ResourceFolder.h"
#include "QuorvelCore/Product/AcknowledgementRecord.h"

namespace quorvel::Acknowledgements {

inline constexpr std::string_view folderName = "Acknowledgements";

struct Package {
  std::string name;
  // The distribution's package, or the common licence's short name.
  std::string package;
  Acknowledgement::Kind kind = Acknowledgement::Kind::library;
  // Absent for a common licence.
  std::optional<std::string> version;
  std::string licence;
  std::string fileName;
  std::string sha256;

  bool operator==(const Package&) const = default;
};

// The packages, then the common licences.
const std::vector<Package>& packages();

// One record per package whose text is in the folder and is UTF-8, in the list's order; the others are
// left out and counted in one error line of the log.
std::vector<Acknowledgement> packageAcknowledgements(const ResourceFolder& folder,
                                                     const std::vector<Package>& list = packages());

}  // namespace quorvel::Acknowledgements
