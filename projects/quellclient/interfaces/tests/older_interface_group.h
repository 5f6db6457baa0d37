#pragma once
// A game client over an interface archive whose group 1 holds components of
// the older format, written by cachegen's interface encoder from the
// descriptions a test gives. The group is open once made.
#include <cstdint>
#include <string>
#include <vector>

#include "cachegen/interface_encoder.h"
#include "quellclient/script/tests/script_interface_tree.h"

namespace tvk::quellmark::test {

struct OlderInterfaceGroup : InterfaceArchiveClient {
    static constexpr int32_t GROUP = 1;
    static std::vector<graphics::test::NamedGroup> Groups(const std::vector<cachegen::OldComponent>& components) {
        graphics::test::NamedGroup group {"g1", {}};
        for (size_t i = 0; i < components.size(); ++i)
            group.files.push_back({"c" + std::to_string(i), cachegen::EncodeOldComponent(components[i])});
        return {{"g0", {{"", {0}}}}, group};
    }

    explicit OlderInterfaceGroup(const std::vector<cachegen::OldComponent>& components)
        : InterfaceArchiveClient(Groups(components), GROUP) {}

    static vd2lib::IfType::Ptr Component(int32_t index) { return vd2lib::IfType::Get((GROUP << 16) | index); }
};

}  // namespace tvk::quellmark::test
