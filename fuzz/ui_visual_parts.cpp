// The typed parts of the interface component kinds, on stored bytes: the
// first byte picks the format version, the second the kind (or the shared
// sprite, text and margin parts, or a scroll bar). Whatever the bytes, each
// decoder ends and reports a short or inconsistent record, and what it read
// is usable: draw modes and content bounds of any size, layouts, lookups.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "ui/components/button.h"
#include "ui/components/check.h"
#include "ui/components/crm_view.h"
#include "ui/components/layout_containers.h"
#include "ui/components/list.h"
#include "ui/components/margin.h"
#include "ui/components/scroll_bar.h"
#include "ui/components/shape_components.h"
#include "ui/components/sprite_component.h"
#include "ui/components/sprite_data.h"
#include "ui/components/text_component.h"
#include "ui/components/text_data.h"
#include "ui/tests/test_host.h"

namespace {

class FuzzView : public tvk::ui::CRMView {
public:
    const tvk::http::CRMData::ClientDataProvider* GetClientDataProvider() override { return &m_provider; }
    void OnRequestError() override {}
    tvk::http::CRMData::ClientDataProvider m_provider;
};

void Shared(tvk::Packet& packet, int32_t version) {
    using namespace tvk::ui;
    SpriteData sprite;
    if (sprite.DecodeSpriteData(packet, version)) {
        FUZZ_CHECK(packet.GetPos() == (version >= 6 ? 24u : version >= 3 ? 20u : 19u));
        const Margin& m = sprite.GetVisualMargin();
        FUZZ_CHECK(m.GetWidth() >= 0 && m.GetWidth() <= 508 && m.GetHeight() <= 508);
        for (uint32_t side : {0u, 7u, 300u, 600u}) FUZZ_CHECK(sprite.GetSpriteDrawMode(side, side) <= 3);
        int32_t x = 0, y = 0, w = 100, h = 5;
        sprite.ConvertToContentBounds(x, y, w, h);
        FUZZ_CHECK(w >= 0 && h >= 0);
    }
    TextData text;
    if (text.DecodeTextData(packet, version)) FUZZ_CHECK((text.GetTextRGBA() >> 8) == text.GetTextColour());
    if (packet.GetSize() - packet.GetPos() >= 4) (void)Margin(packet).GetValidOr(0).GetWidth();
}

}  // namespace

TVK_FUZZ_TARGET(ui_visual_parts) {
    using namespace tvk;
    using namespace tvk::ui;
    fuzz::FuzzInput in(data, size);
    const int32_t version = int32_t(in.Choice(12)) - 1;
    const uint32_t kind = in.Choice(14);
    const std::string_view rest = in.Rest();
    Packet packet(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    test::TestHost host;
    const auto decode = [&](Component& c) {
        c.SetCurrentWidth(120);
        c.SetCurrentHeight(60);
        const bool ok = c.DecodeTypedComponentProperties(packet, version);
        if (ok) FUZZ_CHECK(packet.Ok());
        return ok;
    };
    switch (kind) {
        case 0: Shared(packet, version); break;
        case 1: { Line c; decode(c); break; }
        case 2: { Rectangle c; decode(c); break; }
        case 3: {
            Text c;
            if (decode(c)) FUZZ_CHECK(c.GetTextData().GetTextColour() == 0xFFFFFF);
            break;
        }
        case 4: { Sprite c; decode(c); break; }
        case 5: { Button c; decode(c); (void)c.NotifyInteracted(); break; }
        case 6: { Check c; decode(c); (void)c.GetCheckBoxVisualSize(); break; }
        case 7: { GroupBox c; decode(c); (void)c.GetHeaderRect(0, 0); break; }
        case 8: { Layer c(&host); decode(c); break; }
        case 9: { Panel c; decode(c); (void)c.UpdateLayout(true); break; }
        case 10: { Grid c; decode(c); (void)c.UpdateLayout(true); break; }
        case 11: {
            const shared_ptr<List> c = make_shared<List>(&host);
            decode(*c);
            FUZZ_CHECK(c->GetSelectedIndices().size() <= c->GetSelectionLimit() || c->GetEntries().empty());
            for (int32_t id : {0, 1, 7, -1}) (void)c->GetEntryIndexById(id);
            (void)c->ScrollList(25);
            break;
        }
        case 12: { FuzzView c; decode(c); break; }
        default: {
            ScrollBar bar;
            (void)bar.Decode(packet, version);
            break;
        }
    }
    return 0;
}
