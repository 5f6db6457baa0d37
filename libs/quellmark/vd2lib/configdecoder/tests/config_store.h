#pragma once
// A classic config archive (archive 2) served from memory for the record
// tests: the given groups hold their files in order, every other group up
// to the highest one holds a single empty record.
#include <map>
#include <string>
#include <vector>

#include "cachegen/group_encoder.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"

namespace tvk::quellmark::configdecoder::test {

struct ConfigStore {
    explicit ConfigStore(const std::map<int, std::vector<cachegen::Bytes>>& groups) : store(2, Groups(groups)) {}

    static std::vector<graphics::test::NamedGroup> Groups(const std::map<int, std::vector<cachegen::Bytes>>& groups) {
        const int last = groups.empty() ? 0 : groups.rbegin()->first;
        std::vector<graphics::test::NamedGroup> out;
        for (int g = 0; g <= last; ++g) {
            graphics::test::NamedGroup group{"g" + std::to_string(g), {}};
            const auto it = groups.find(g);
            if (it == groups.end()) {
                group.files.push_back({"", {0}});
            } else {
                for (size_t f = 0; f < it->second.size(); ++f)
                    group.files.push_back({"f" + std::to_string(f), it->second[f]});
            }
            out.push_back(group);
        }
        return out;
    }

    torvik3::Cask* archive() const { return store.archive; }
    graphics::test::SpriteArchive store;
};

}  // namespace tvk::quellmark::configdecoder::test
