#pragma once
// Reads a template pattern into its components, stopping at the first fault.
#include <string_view>
#include <vector>

#include "Library/TemplateError.h"
#include "Library/TemplateNode.h"
#include "QuorvelCore/Expected.h"

namespace quorvel::TemplateParser {

Expected<std::vector<std::vector<TemplateNode>>, TemplateError> components(std::string_view pattern);

}  // namespace quorvel::TemplateParser
