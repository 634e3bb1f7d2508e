#pragma once
// One settings value as the settings file keeps it: an object with one member named after the kind,
// {"bool": true}, {"integer": 3}, {"double": 2.5}, {"string": "png"}, {"data": "<base64>"}, so that
// every value reads back as the kind it was written with. A double that is not finite is the text
// "nan", "inf" or "-inf", which JSON numbers cannot hold.
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "QuorvelCore/Settings/SettingsStorage.h"

namespace quorvel::StoredSettingsValue {

nlohmann::json toJson(const SettingsValue& value);
// Nothing for anything else than exactly one known kind holding a payload of its type; an integer
// beyond 64 bits, a fractional integer and base64 with stray characters give nothing too.
std::optional<SettingsValue> fromJson(const nlohmann::json& json);

}  // namespace quorvel::StoredSettingsValue
