// The typed parts of the interface component kinds, on stored bytes: the
// first byte picks the format version, the second the kind (or the shared
// sprite, text and margin parts, or a scroll bar). Whatever the bytes, each
// decoder ends and reports a short or inconsistent record, and what it read
// is usable: draw modes and content bounds of any size, layouts, lookups.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "ui/components/button.h"
#include "ui/components/carousel.h"
#include "ui/components/check.h"
#include "ui/components/combo_field.h"
#include "ui/components/crm_view.h"
#include "ui/components/layout_containers.h"
#include "ui/components/list.h"
#include "ui/components/margin.h"
#include "ui/components/paged_carousel.h"
#include "ui/components/paged_layer.h"
#include "ui/components/paged_layer_header.h"
#include "ui/components/radio_group.h"
#include "ui/components/scroll_bar.h"
#include "ui/components/shape_components.h"
#include "ui/components/slider.h"
#include "ui/components/sprite_component.h"
#include "ui/components/sprite_data.h"
#include "ui/components/text_component.h"
#include "ui/components/text_data.h"
#include "ui/tests/test_host.h"

namespace {

// Takes a format version and a component kind from the input, then decodes the remaining bytes as
// that kind's typed part and exercises the result. One packet serves the whole run, so anything
// read after a part starts where its decoder stopped. Checks placed under a successful decode
// state what a complete record guarantees; the calls outside that test also run on a component
// whose decoding failed and must cope with it. The view class here supplies the data provider its
// base asks for from its own member, so the pointer lasts as long as the view.
class FuzzView : public tvk::ui::CRMView {
public:
    const tvk::http::CRMData::ClientDataProvider* GetClientDataProvider() override { return &m_provider; }
    void OnRequestError() override {}
    tvk::http::CRMData::ClientDataProvider m_provider;
};

// Sprite, text and margin are read one after the other from the same packet, and a failure in one
// does not stop the next from being tried.
void Shared(tvk::Packet& packet, int32_t version) {
    using namespace tvk::ui;
    SpriteData sprite;
    if (sprite.DecodeSpriteData(packet, version)) {
        // The sprite part comes first in the packet, so the position is also its length: 19 bytes
        // up to version 2, 20 for versions 3 to 5, 24 from version 6.
        FUZZ_CHECK(packet.GetPos() == (version >= 6 ? 24u : version >= 3 ? 20u : 19u));
        const Margin& m = sprite.GetVisualMargin();
        FUZZ_CHECK(m.GetWidth() >= 0 && m.GetWidth() <= 508 && m.GetHeight() <= 508);
        for (uint32_t side : {0u, 7u, 300u, 600u}) FUZZ_CHECK(sprite.GetSpriteDrawMode(side, side) <= 3);
        int32_t x = 0, y = 0, w = 100, h = 5;
        // Margins may be wider than the box: taking 508 from a width of 100 would give -408, so
        // the conversion has to stop at 0.
        sprite.ConvertToContentBounds(x, y, w, h);
        FUZZ_CHECK(w >= 0 && h >= 0);
    }
    TextData text;
    // The colour is the upper 24 bits and the low byte is apart from it: 0x12345680 shifted right
    // by 8 is 0x123456.
    if (text.DecodeTextData(packet, version)) FUZZ_CHECK((text.GetTextRGBA() >> 8) == text.GetTextColour());
    // The margin is built only when four bytes are left.
    if (packet.GetSize() - packet.GetPos() >= 4) (void)Margin(packet).GetValidOr(0).GetWidth();
}

}  // namespace

TVK_FUZZ_TARGET(ui_visual_parts) {
    using namespace tvk;
    using namespace tvk::ui;
    fuzz::FuzzInput in(data, size);
    // Choices 0 to 11 become versions -1 to 10, so a version below zero is tried as well.
    const int32_t version = int32_t(in.Choice(12)) - 1;
    const uint32_t kind = in.Choice(21);
    const std::string_view rest = in.Rest();
    Packet packet(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    ui::test::TestHost host;
    // The size is set before decoding so that later layout and bounds calls have 120 x 60 to work
    // with. Success must mean the packet was not overrun; failure is an accepted answer.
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
            // After a successful decode this kind must report white text, for any input.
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
            // The selection limit is checked even after a failed decode, and is waived only while
            // the list has no entries.
            FUZZ_CHECK(c->GetSelectedIndices().size() <= c->GetSelectionLimit() || c->GetEntries().empty());
            for (int32_t id : {0, 1, 7, -1}) (void)c->GetEntryIndexById(id);
            (void)c->ScrollList(25);
            break;
        }
        case 12: { FuzzView c; decode(c); break; }
        case 13: {
            const shared_ptr<ComboField> c = make_shared<ComboField>(&host);
            if (decode(*c)) {
                FUZZ_CHECK(c->GetDropdownMaxVisibleEntries() > 0 && c->GetEntryHeight() > 0);
                // The selection is either the no-entry value or one the field itself accepts as
                // valid.
                FUZZ_CHECK(c->GetSelectedIndex() == ComboField::NO_ENTRY || c->HasValidSelection());
            }
            // Equal labels may stand side by side; only a label smaller than the one before it
            // breaks the order.
            for (size_t i = 1; i < c->GetEntries().size(); ++i)
                FUZZ_CHECK(!(c->GetEntries()[i].m_label < c->GetEntries()[i - 1].m_label));  // sorted
            // The lookup need only find some entry, so two entries sharing an id pass.
            for (const ComboField::Entry& e : c->GetEntries()) FUZZ_CHECK(c->GetEntryById(e.m_id) != nullptr);
            (void)c->ScrollComboField(25);
            break;
        }
        case 14: {
            RadioGroup c;
            decode(c);
            FUZZ_CHECK(c.GetOptions().size() <= RadioGroup::MAX_OPTIONS);
            for (size_t i = 1; i < c.GetOptions().size(); ++i)
                FUZZ_CHECK(c.GetOptions()[i - 1].first < c.GetOptions()[i].first);  // sorted, no repeats
            // Selected options are recounted in eight bits, where 256 would wrap to 0, and
            // compared with the count the group keeps.
            uint8_t selected = 0;
            for (const RadioGroup::Option& o : c.GetOptions()) selected = uint8_t(selected + (o.second.Selected() ? 1 : 0));
            FUZZ_CHECK(selected == c.GetNumSelectedOptions());
            (void)c.CalculateLogicBounds(120, 60);
            break;
        }
        case 15: {
            Slider c;
            c.SetCurrentWidth(120);
            if (decode(c)) {
                FUZZ_CHECK(c.GetMinValue() < c.GetMaxValue() && c.GetTick() > 0 && c.GetScale() > 0);
                // A slider with value labels must step by exactly 1.
                FUZZ_CHECK(c.GetValueLabels().empty() || c.GetTick() == 1);
            }
            (void)c.CountNotches();
            (void)c.GetCurrentValueAsString();
            c.UpdateThumbLogic({30.0f, 10.0f}, true, true, true);
            c.UpdateThumbLogic({70.0f, 10.0f}, true, false, false);
            c.HandleMouseWheelScroll(3.0f);
            // The thumb moves and the wheel must leave the value within its limits. A tick of 0,
            // which a successful decode rules out, is exempt.
            FUZZ_CHECK(c.GetTick() == 0 || (c.GetCurrentValue() >= c.GetMinValue() && c.GetCurrentValue() <= c.GetMaxValue()));
            break;
        }
        case 17: {
            Carousel c;
            if (decode(c)) {
                // The selection is an entry or none, and every value query reads it.
                FUZZ_CHECK(c.GetEntries().empty() ? c.GetSelectedEntryIndex() == Carousel::NO_ENTRY
                                                  : c.GetSelectedEntryIndex() < c.GetEntries().size());
                (void)c.GetCurrentValue();
                (void)c.GetPreviousValue();
            }
            // Tested again outside the decode check because a failed decode may leave entries
            // without a valid selection; scrolling is tried only from a valid one.
            if (!c.GetEntries().empty() && c.GetSelectedEntryIndex() < c.GetEntries().size()) {
                c.ApplyScroll(2.6f);
                c.ProcessSwipeMovement({0, 0}, {-300, 0}, 0.0f);
                FUZZ_CHECK(c.GetSelectedEntryIndex() < c.GetEntries().size());
            }
            break;
        }
        case 18: {
            PagedLayer c(&host);
            if (decode(c)) FUZZ_CHECK(c.GetPageCount() == 0 || c.GetCurrentValue() < c.GetPageCount());
            (void)c.SetDynamicPageCount(uint8_t(packet.g1()));  // the byte after the part
            // Changing the page count must keep the current page inside it: with page 5 current
            // and the count cut to 3, the value has to drop below 3. Zero pages have no valid
            // page, so they are exempt.
            FUZZ_CHECK(c.GetPageCount() == 0 || c.GetCurrentValue() < c.GetPageCount());
            (void)c.GetScrollXPos();
            break;
        }
        case 19: {
            PagedLayerHeader c;
            (void)decode(c);
            // Indices 0 to 2 are asked for without looking at how many headers there are.
            for (size_t i = 0; i < 3; ++i) (void)c.GetHeaderRect(i);
            break;
        }
        case 20: {
            PagedCarousel c(&host);
            if (decode(c)) {
                FUZZ_CHECK(c.GetPageCount() == 0 || c.GetCurrentValue() < c.GetPageCount());
                // Each page has exactly one position, so no pages means an empty list.
                FUZZ_CHECK(c.GetPagePositions().size() == c.GetPageCount());
                if (c.GetPageCount() > 0) c.ApplyScroll(-2.4f);
            }
            (void)c.UpdateLayout(true);
            break;
        }
        // Kind 16 has no case of its own and lands here, which is how the scroll bar is reached.
        default: {
            ScrollBar bar;
            (void)bar.Decode(packet, version);
            break;
        }
    }
    return 0;
}
