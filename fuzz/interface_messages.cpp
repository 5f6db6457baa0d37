// The interface messages in any order with any payloads, applied by a game
// client to a small interface archive (a top level with layers, two
// sub-interfaces and a group in the older format): nothing stops the
// client, a group shown inside itself ends its descent, and after every
// message no sub-interface keeps a resynchronisation mark.
#include "fuzz_registry.h"
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "cachegen/interface_encoder.h"
#include "fuzz_input.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/messages/server_message_dispatch.h"
#include "quellclient/quell_client.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace {

using tvk::quellmark::shared::ServerProt;
using tvk::quellmark::vd2lib::IfType;

// The types the interface handlers apply.
constexpr int32_t kTypes[] = {
    ServerProt::IF_SETANIM,
    ServerProt::IF_SETANGLE,
    ServerProt::IF_SETNPCHEAD_ACTIVE,
    ServerProt::IF_SETPOSITION,
    ServerProt::IF_SETMODEL,
    ServerProt::IF_SETOBJECT,
    ServerProt::IF_SETEVENTS,
    ServerProt::IF_SETNPCHEAD,
    ServerProt::IF_SETROTATESPEED,
    ServerProt::IF_SETPLAYERMODEL_COLOUR,
    ServerProt::IF_OPENTOP,
    ServerProt::IF_RUNHOOK_TOPLEVEL,
    ServerProt::RUNCLIENTSCRIPT,
    ServerProt::IF_SETHIDE,
    ServerProt::IF_SETTEXT,
    ServerProt::IF_SETPLAYERHEAD,
    ServerProt::IF_SETPLAYERMODEL_BODYTYPE,
    ServerProt::IF_SETSCROLLPOS,
    ServerProt::IF_CLOSESUB,
    ServerProt::IF_MOVESUB,
    ServerProt::IF_SETCOLOUR,
    ServerProt::IF_RESYNC,
    ServerProt::IF_CLEARINV,
    ServerProt::IF_SETPLAYERMODEL_OBJ,
    ServerProt::IF_SETPLAYERMODEL_SELF,
    ServerProt::IF_OPENSUB,
};

// A parent of 0xFFFF makes the root layer of a group, with width mode 0; any other parent gives
// mode 2. The fixture's "top" group thus has a root of width 765 in mode 0 and two children, 8192
// and 4096, in mode 2.
std::vector<uint8_t> NewLayer(uint16_t parent, uint16_t width) {
    tvk::cachegen::NewComponent c;
    c.type = IfType::LAYER;
    c.layer = parent;
    c.width = width;
    c.height = 50;
    c.widthMode = parent == 0xFFFF ? 0 : 2;
    return tvk::cachegen::EncodeNewComponent(c);
}

// The parent is fixed at 0, the group's first component, so a group using this must list its layer
// first.
std::vector<uint8_t> NewPart(uint8_t type) {
    tvk::cachegen::NewComponent c;
    c.type = type;
    c.layer = 0;
    c.width = 32;
    return tvk::cachegen::EncodeNewComponent(c);
}

// The parent is an argument here because the older group builds both its root layer and the model
// under it with this function.
std::vector<uint8_t> OldPart(uint8_t type, uint16_t parent) {
    tvk::cachegen::OldComponent c;
    c.type = type;
    c.layer = parent;
    return tvk::cachegen::EncodeOldComponent(c);
}

// Holds what lives as long as the process: the archive the component types are read from and the
// client that works on them. The constructor's order matters: archive, type table, opened groups,
// then the client.
struct Fixture {
    // Each group lists its root "a" first, so the parent 0 given to the others points at it.
    Fixture()
        : interfaces(3, {{"top", {{"a", NewLayer(0xFFFF, 765)}, {"b", NewLayer(0, 8192)}, {"c", NewLayer(0, 4096)}}},
                         {"sub", {{"a", NewLayer(0xFFFF, 100)}, {"b", NewPart(IfType::MODEL)},
                                  {"c", NewPart(IfType::TEXT)}}},
                         {"old", {{"a", OldPart(IfType::LAYER, 0xFFFF)}, {"b", OldPart(IfType::MODEL, 0)}}}}) {
        // Has to come before the loop, which asks the same type table for its group count and
        // opens groups through it.
        IfType::Init(interfaces.archive, nullptr, nullptr, nullptr);
        for (int32_t g = 0; g < IfType::GetGroupCount(); ++g) {
            // A group whose first open answers false gets one more try, and the loop moves on
            // whatever the second answers.
            if (!IfType::OpenInterface(g)) IfType::OpenInterface(g);
        }
        app = std::make_unique<tvk::QuellClient>();
    }
    // Declared before the client, so it is built first and destroyed last.
    tvk::quellmark::graphics::test::SpriteArchive interfaces;
    std::unique_ptr<tvk::QuellClient> app;
};

}  // namespace

TVK_FUZZ_TARGET(interface_messages) {
    using tvk::quellmark::shared::ServerMessage;
    // Built by the first input and used again by later ones, so the archive is encoded and the
    // client made only once.
    static Fixture fixture;
    tvk::quellmark::Client& client = fixture.app->GetClient();
    // The client outlives the input, so both tables are emptied here; otherwise an input would
    // start with the sub-interfaces and server-set state the last one left, and a failure might
    // not repeat from its bytes alone.
    client.GetInterfaceTree().GetSubInterfaces().clear();
    client.GetInterfaceTree().GetServerActive().clear();
    tvk::fuzz::FuzzInput in(data, size);
    while (!in.Empty()) {
        // The bound comes from the table, so a type added there is picked without a change here.
        // Choice 0 gives IF_SETANIM and 25 gives IF_OPENSUB; adding or moving entries changes what
        // saved inputs mean.
        const int32_t type = kTypes[in.Choice(sizeof kTypes / sizeof kTypes[0])];
        // The payload's length comes from the input and not from the type, so handlers also meet
        // messages shorter or longer than they expect.
        const std::string_view payload = in.Block();
        ServerMessage message(type, tvk::quellmark::core::SuperPacket(
                                        reinterpret_cast<const unsigned char*>(payload.data()), payload.size()));
        tvk::quellmark::messages::DispatchServerMessage(client, message);
        // Checked once dispatch has returned, so a mark may exist while a message is applied but
        // not after it. With no sub-interface open there is nothing to check.
        for (const auto& [layer, sub] : client.GetInterfaceTree().GetSubInterfaces()) FUZZ_CHECK(!sub.m_resyncMark);
        // Groups a message closed come back for the next.
        for (int32_t g = 0; g < IfType::GetGroupCount(); ++g) {
            // Groups still open are left as they are; a closed one gets up to two tries, as in the
            // fixture.
            if (!IfType::IsOpen(g) && !IfType::OpenInterface(g)) IfType::OpenInterface(g);
        }
    }
    return 0;
}
