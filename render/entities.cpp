#include "render/entities.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace render {

namespace {

struct Entity {
    std::uint16_t at;
    std::uint8_t name_length;
    std::uint8_t value_length;
};

#include "render/entity_table.inc"

std::string_view name_of(const Entity& e) {
    return {entity_pool + e.at, e.name_length};
}

}  // namespace

std::optional<std::string_view> lookup_entity(std::string_view name) {
    if (name.empty() || name.size() > max_entity_name) {
        return std::nullopt;
    }
    const Entity* end = std::end(entities);
    const Entity* it =
        std::lower_bound(std::begin(entities), end, name,
                         [](const Entity& e, std::string_view n) { return name_of(e) < n; });
    if (it == end || name_of(*it) != name) {
        return std::nullopt;
    }
    return std::string_view(entity_pool + it->at + it->name_length, it->value_length);
}

}  // namespace render
