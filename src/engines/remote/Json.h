#pragma once
// JSON as the browsers' remote protocols speak it.
#include <nlohmann/json.hpp>

namespace pelmora::remote {

using Json = nlohmann::json;

}  // namespace pelmora::remote
