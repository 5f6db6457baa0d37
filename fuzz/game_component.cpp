// Interface definitions on stored bytes, decoded by the game's component
// decoder through the toolkit's interface: up to six component files, each
// made as a leaf or a layer of the toolkit's test kinds. Whatever the bytes,
// every component is decoded or left out, no layer owns itself, and the
// built tree answers its lookups.
#include "fuzz_registry.h"
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "game/ui/decode_game_component.h"
#include "ui/interfaces/interface.h"
#include "ui/tests/test_components.h"

TVK_FUZZ_TARGET(game_component) {
    using namespace tvk;
    fuzz::FuzzInput in(data, size);
    std::vector<Packet> packets;
    const uint32_t count = 1 + in.Choice(6);
    for (uint32_t i = 0; i < count; ++i) {
        const std::string_view block = i + 1 == count ? in.Rest() : in.Block();
        packets.emplace_back(reinterpret_cast<const uint8_t*>(block.data()), block.size());
    }
    weak_ptr<ui::Component> first;
    {
        const shared_ptr<ui::Interface> built = ui::Interface::Pool::MakeShared(
            3, false, packets, ui::Interface::Factory(&ui::test::MakeTestComponent), &game::DecodeGameComponent);
        FUZZ_CHECK(built);
        std::vector<uint32_t> ids;
        built->GetChildCombinedIDs(ids);
        for (uint32_t id = 0; id < count; ++id) {
            const shared_ptr<ui::Component>& c = built->GetStaticComponent(id);
            if (!c) continue;
            if (!first.lock()) first = c;
            (void)built->GetChildHiddenUnsafe(c.get());
            c->UpdateCurrentSize(300, 200, {});
            c->UpdateCurrentPosition(300, 200, {});
        }
    }
    FUZZ_CHECK(first.expired());  // the interface owned its tree alone
    return 0;
}
