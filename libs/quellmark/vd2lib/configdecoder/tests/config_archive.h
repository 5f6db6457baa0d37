#pragma once
// A classic config archive for the tests: the given groups with their files
// (file i is element i), every lower group spare with one file, served from
// memory through the classic store.
#include <map>
#include <string>
#include <vector>

#include "cachegen/group_encoder.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"

namespace tvk::quellmark::configdecoder::test {

constexpr int kConfigArchive = 2;

// A letter and a number: the name of a group or file.
inline std::string Named(char letter, size_t number) {
    std::string name(1, letter);
    name += std::to_string(number);
    return name;
}

inline std::vector<graphics::test::NamedGroup> ConfigGroups(const std::map<int, std::vector<cachegen::Bytes>>& groups) {
    std::vector<graphics::test::NamedGroup> out;
    const int last = groups.empty() ? -1 : groups.rbegin()->first;
    for (int g = 0; g <= last; ++g) {
        out.push_back({Named('g', g), {}});
        const auto it = groups.find(g);
        if (it == groups.end()) {
            out.back().files.push_back({"", {0}});
            continue;
        }
        for (size_t f = 0; f < it->second.size(); ++f)
            out.back().files.push_back({Named('f', f), it->second[f]});
    }
    return out;
}

struct ConfigArchive : graphics::test::SpriteArchive {
    explicit ConfigArchive(const std::map<int, std::vector<cachegen::Bytes>>& groups)
        : SpriteArchive(kConfigArchive, ConfigGroups(groups)) {}
};

// Each record's bytes by encode; an empty list still gives the group a file.
template <class Record, class Encode>
std::vector<cachegen::Bytes> EncodeAll(const std::vector<Record>& records, Encode encode) {
    std::vector<cachegen::Bytes> files;
    for (const Record& r : records) files.push_back(encode(r));
    if (files.empty()) files.push_back({0});
    return files;
}

// A record of type T decoded from bytes alone, outside any cache.
template <class T>
T DecodedRecord(const cachegen::Bytes& bytes) {
    GamePacket packet(bytes);
    T record;
    record.Decode(packet);
    return record;
}

}  // namespace tvk::quellmark::configdecoder::test
