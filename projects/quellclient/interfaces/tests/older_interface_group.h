#pragma once
// A game client over an interface archive whose group 1 holds components of
// the older format, written by cachegen's interface encoder from the
// descriptions a test gives. The group is open once made.
#include <cstdint>
#include <memory>
#include <vector>

#include "cachegen/interface_encoder.h"
#include "quellclient/quell_client.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace tvk::quellmark::test {

struct OlderInterfaceGroup {
    static constexpr int32_t GROUP = 1;
    static std::vector<graphics::test::NamedGroup> Groups(const std::vector<cachegen::OldComponent>& components) {
        graphics::test::NamedGroup group {"g1", {}};
        for (size_t i = 0; i < components.size(); ++i)
            group.files.push_back({"c" + std::to_string(i), cachegen::EncodeOldComponent(components[i])});
        return {{"g0", {{"", {0}}}}, group};
    }

    explicit OlderInterfaceGroup(const std::vector<cachegen::OldComponent>& components)
        : interfaces(3, Groups(components)) {
        vd2lib::IfType::Init(interfaces.archive, nullptr, nullptr, nullptr);
        // The first request only asks for the group's download.
        if (!vd2lib::IfType::OpenInterface(GROUP)) vd2lib::IfType::OpenInterface(GROUP);
        app = std::make_unique<QuellClient>();
    }
    ~OlderInterfaceGroup() {
        app.reset();
        vd2lib::IfType::CloseInterface(GROUP);
        vd2lib::IfType::Init(nullptr, nullptr, nullptr, nullptr);
        vd2lib::IfType::ResetCache();
    }
    OlderInterfaceGroup(const OlderInterfaceGroup&) = delete;
    OlderInterfaceGroup& operator=(const OlderInterfaceGroup&) = delete;

    Client& client() { return app->GetClient(); }
    static vd2lib::IfType::Ptr Component(int32_t index) { return vd2lib::IfType::Get((GROUP << 16) | index); }

    graphics::test::SpriteArchive interfaces;
    std::unique_ptr<QuellClient> app;
};

}  // namespace tvk::quellmark::test
