#pragma once
// The keys of a map whose entries satisfy a predicate, in the map's
// iteration order. The predicate is handed each entry by reference and may
// change it (a mark cleared while the entry is chosen).
#include <vector>

namespace tvk::helpers {

template <class Map, class Predicate>
std::vector<typename Map::key_type> GetKeysIf(Map& map, Predicate predicate) {
    std::vector<typename Map::key_type> keys;
    for (auto& [key, value] : map) {
        if (predicate(value)) keys.push_back(key);
    }
    return keys;
}

}  // namespace tvk::helpers
