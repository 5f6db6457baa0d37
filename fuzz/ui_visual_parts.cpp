// The typed parts every interface component shares, on stored bytes: a
// sprite, a text and a margin at a format version chosen by the first byte.
// Whatever the bytes, each decoder ends, reports a short record, and what it
// read is usable: the draw mode and content bounds of any size, the text's
// colours.
#include <cstdint>

#include "fuzz_input.h"
#include "ui/components/margin.h"
#include "ui/components/sprite_data.h"
#include "ui/components/text_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tvk;
    using namespace tvk::ui;
    fuzz::FuzzInput in(data, size);
    const int32_t version = int32_t(in.Choice(12)) - 1;
    const std::string_view rest = in.Rest();
    Packet packet(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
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
    return 0;
}
