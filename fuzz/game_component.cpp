// Interface definitions on stored bytes, decoded by the game's component
// decoder through the toolkit's interface: up to six component files, each
// made as the toolkit's own kind for its type (lines, rectangles, texts,
// sprites, buttons, check boxes, lists, input fields, combo fields, radio
// groups, sliders, radial progress overlays, carousels, paged layers, their
// header strips, paged carousels and the four layout collections) and as a
// leaf of the test kinds for the types not built here. Whatever the bytes, every component is decoded or left out, no
// collection owns itself, and the built tree answers its lookups and lays
// out.
#include "fuzz_registry.h"
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "game/ui/decode_game_component.h"
#include "ui/components/button.h"
#include "ui/components/carousel.h"
#include "ui/components/check.h"
#include "ui/components/combo_field.h"
#include "ui/components/input_field.h"
#include "ui/components/layout_containers.h"
#include "ui/components/list.h"
#include "ui/components/paged_carousel.h"
#include "ui/components/paged_layer.h"
#include "ui/components/paged_layer_header.h"
#include "ui/components/radial_progress_overlay.h"
#include "ui/components/radio_group.h"
#include "ui/components/shape_components.h"
#include "ui/components/slider.h"
#include "ui/components/sprite_component.h"
#include "ui/components/text_component.h"
#include "ui/interfaces/interface.h"
#include "ui/tests/test_components.h"
#include "ui/tests/test_host.h"

namespace {

using namespace tvk;
using ui::ComponentType;

ui::test::TestHost g_host;

shared_ptr<ui::Component> MakeKind(uint8_t type, uint16_t parameter) {
    switch (ComponentType(type)) {
        case ComponentType::LINE: return make_shared<ui::Line>();
        case ComponentType::RECTANGLE: return make_shared<ui::Rectangle>();
        case ComponentType::TEXT: return make_shared<ui::Text>();
        case ComponentType::SPRITE: return make_shared<ui::Sprite>();
        case ComponentType::BUTTON: return make_shared<ui::Button>();
        case ComponentType::CHECK: return make_shared<ui::Check>();
        case ComponentType::LIST: return make_shared<ui::List>(&g_host);
        case ComponentType::INPUTFIELD: return make_shared<ui::InputField>(&g_host);
        case ComponentType::COMBOFIELD: return make_shared<ui::ComboField>(&g_host);
        case ComponentType::RADIOGROUP: return make_shared<ui::RadioGroup>();
        case ComponentType::RADIALPROGRESSOVERLAY: return make_shared<ui::RadialProgressOverlay>();
        case ComponentType::SLIDER: return make_shared<ui::Slider>();
        case ComponentType::CAROUSEL: return make_shared<ui::Carousel>();
        case ComponentType::PAGEDLAYER: return make_shared<ui::PagedLayer>(&g_host);
        case ComponentType::PAGEDLAYERHEADER: return make_shared<ui::PagedLayerHeader>();
        case ComponentType::PAGEDCAROUSEL: return make_shared<ui::PagedCarousel>(&g_host);
        case ComponentType::LAYER: return make_shared<ui::Layer>(&g_host);
        case ComponentType::PANEL: return make_shared<ui::Panel>();
        case ComponentType::GRID: return make_shared<ui::Grid>();
        case ComponentType::GROUPBOX: return make_shared<ui::GroupBox>();
        default: return ui::test::MakeTestComponent(type, parameter);
    }
}

}  // namespace

TVK_FUZZ_TARGET(game_component) {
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
            3, false, packets, ui::Interface::Factory(&MakeKind), &game::DecodeGameComponent);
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
            if (c->IsComponentCollection()) (void)static_cast<ui::ComponentCollectionBase&>(*c).UpdateLayout(true);
            if (c->GetType() == ComponentType::COMBOFIELD) {
                auto& combo = static_cast<ui::ComboField&>(*c);
                for (const ui::ComboField::Entry& e : combo.GetEntries()) FUZZ_CHECK(combo.HasEntry(e.m_id));
                (void)combo.ScrollComboField(40);
            }
        }
    }
    FUZZ_CHECK(first.expired());  // the interface owned its tree alone
    return 0;
}
