#pragma once
// The program's one JSON value type. std::map keeps object members sorted by name in byte
// order, which is the order every object the host builds is written in.

#include <nlohmann/json.hpp>

namespace common {
using Json = nlohmann::json;
}
