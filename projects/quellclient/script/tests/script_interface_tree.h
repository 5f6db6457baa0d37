#pragma once
// A game client over a one-group interface archive written by cachegen's
// interface encoder: a root layer, an inner layer in it and a graphic in
// it. The scripts of the tests, the fuzz target and the benchmarks make and
// find their dynamic components here. Made once, the group already open.
// Tests of other interface archives build on its client's base.
#include <cstdint>
#include <memory>
#include <vector>

#include "cachegen/interface_encoder.h"
#include "quellclient/quell_client.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace tvk::quellmark::test {

// A game client over an interface archive of the given groups, the group
// open already opened (its first request only asks for the download).
struct InterfaceArchiveClient {
    InterfaceArchiveClient(const std::vector<graphics::test::NamedGroup>& groups, int32_t open)
        : interfaces(3, groups), openGroup(open) {
        // A group an earlier test left open came from another archive: it
        // is dropped without telling that archive, which may be gone.
        vd2lib::IfType::Init(nullptr, nullptr, nullptr, nullptr);
        vd2lib::IfType::CloseInterface(openGroup);
        vd2lib::IfType::Init(interfaces.archive, nullptr, nullptr, nullptr);
        if (!vd2lib::IfType::OpenInterface(openGroup)) vd2lib::IfType::OpenInterface(openGroup);
        app = std::make_unique<QuellClient>();
    }
    ~InterfaceArchiveClient() {
        app.reset();
        vd2lib::IfType::CloseInterface(openGroup);
        vd2lib::IfType::Init(nullptr, nullptr, nullptr, nullptr);
        vd2lib::IfType::ResetCache();
    }
    InterfaceArchiveClient(const InterfaceArchiveClient&) = delete;
    InterfaceArchiveClient& operator=(const InterfaceArchiveClient&) = delete;

    Client& client() { return app->GetClient(); }

    graphics::test::SpriteArchive interfaces;
    int32_t openGroup;
    std::unique_ptr<QuellClient> app;
};

struct ScriptInterfaceTree : InterfaceArchiveClient {
    static constexpr int32_t GROUP = 1;
    static constexpr int32_t ROOT = GROUP << 16;        // 65536
    static constexpr int32_t INNER = (GROUP << 16) | 1;  // 65537
    static constexpr int32_t GRAPHIC = (GROUP << 16) | 2;  // 65538

    static std::vector<uint8_t> Component(uint8_t type, uint16_t parent) {
        cachegen::NewComponent c;
        c.type = type;
        c.layer = parent;
        c.width = 64;
        c.height = 64;
        return cachegen::EncodeNewComponent(c);
    }

    // The client installs its side of the runner unless one is installed.
    ScriptInterfaceTree()
        : InterfaceArchiveClient({{"g0", {{"", {0}}}},
                                  {"g1", {{"root", Component(vd2lib::IfType::LAYER, 0xFFFF)},
                                          {"inner", Component(vd2lib::IfType::LAYER, 0)},
                                          {"graphic", Component(vd2lib::IfType::GRAPHIC, 0)}}}},
                                 GROUP) {}
};

}  // namespace tvk::quellmark::test
