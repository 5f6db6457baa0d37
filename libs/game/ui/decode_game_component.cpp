/*
 * Fills one component from its packed definition, reading strictly front to back. The layout
 * values are read and checked as a group before the first setter runs; later parts go into the
 * component as they are read, so after a refusal it may be partly filled. The version decides
 * which fields are present, and a wrong condition would misalign everything behind it. Sub-objects
 * such as the op, drag and param settings decode their own stretch from the same packet.
 */
#include "game/ui/decode_game_component.h"

#include <memory>

#include "game/ui/game_ui_hook_properties.h"
#include "logger/logger.h"
#include "ui/components/component.h"

namespace tvk::game {

namespace {

// Returns false so that a caller can log the reason and fail in one statement.
bool Refuse(const ui::Component& component, const char* why) {
    LOG_ERROR("Component %d:%d ('%s'): definition refused: %s", component.GetInterfaceID(), component.GetStaticID(),
              component.GetDebugName().c_str(), why);
    return false;
}

}  // namespace

bool DecodeGameComponent(ui::Component* component, Packet& packet, int32_t version) {
    ui::Component& c = *component;
    const int16_t dataX = packet.g2s();
    const int16_t dataY = packet.g2s();
    const uint16_t dataWidth = packet.g2();
    const uint16_t dataHeight = packet.g2();
    const int8_t modeWidth = packet.g1s();
    const int8_t modeHeight = packet.g1s();
    const int8_t modeX = packet.g1s();
    const int8_t modeY = packet.g1s();
    if (!packet.Ok()) return Refuse(c, packet.ErrorText());
    // The modes are read as signed bytes; the cast turns a negative one into a large value, -1
    // into 255, before the range check.
    if (!ui::IsValidSizeMode(uint8_t(modeWidth)) || !ui::IsValidSizeMode(uint8_t(modeHeight)))
        return Refuse(c, "size mode out of range");
    if (!ui::IsValidPositionMode(uint8_t(modeX)) || !ui::IsValidPositionMode(uint8_t(modeY)))
        return Refuse(c, "position mode out of range");
    constexpr int8_t kAspect = int8_t(ui::ComponentSizeMode::ASPECTRATIO);
    // An aspect-ratio side is worked out from the other side, so with both there would be none to
    // start from.
    if (modeWidth == kAspect && modeHeight == kAspect) return Refuse(c, "both sizes follow the aspect ratio");
    c.SetDataX(dataX);
    c.SetDataY(dataY);
    c.SetDataWidth(dataWidth);
    c.SetDataHeight(dataHeight);
    c.SetModeWidth(ui::ComponentSizeMode(modeWidth));
    c.SetModeHeight(ui::ComponentSizeMode(modeHeight));
    c.SetModeX(ui::ComponentPositionMode(modeX));
    c.SetModeY(ui::ComponentPositionMode(modeY));
    // The two ratio fields exist only for an aspect mode. Reading them otherwise would swallow the
    // layer and the flags.
    if (modeWidth == kAspect || modeHeight == kAspect) {
        const uint16_t ratioWidth = packet.g2();
        const uint16_t ratioHeight = packet.g2();
        if (!packet.Ok()) return Refuse(c, packet.ErrorText());
        // The ratio divides by the side the other mode reads.
        if ((modeWidth == kAspect && ratioHeight == 0) || (modeHeight == kAspect && ratioWidth == 0))
            return Refuse(c, "aspect ratio of 0");
        c.SetAspectRatioWidth(ratioWidth);
        c.SetAspectRatioHeight(ratioHeight);
    }
    const uint16_t layer = packet.g2();
    const uint8_t flags = packet.g1();
    if (!packet.Ok()) return Refuse(c, packet.ErrorText());
    // 0xFFFF means no layer is given, and the component's own value stays.
    if (layer != 0xFFFF) c.SetLayerID(layer);
    c.SetInitiallyHidden((flags & 1) != 0);
    // The second bit is inverted: flags 0 makes a visible component that lets clicks through,
    // flags 3 a hidden one that does not. A version below 0 leaves the setting alone.
    if (version >= 0) c.SetClickthrough((flags & 2) == 0);
    // The length of this part depends on the component's kind, so it has to consume exactly its
    // own bytes for the next read to start in the right place.
    if (!c.DecodeTypedComponentProperties(packet, version)) return Refuse(c, "its typed part was refused");
    if (!packet.Ok()) return Refuse(c, packet.ErrorText());
    if (version >= 6) {
        const int32_t sheet = packet.g4s();
        if (!packet.Ok()) return Refuse(c, packet.ErrorText());
        // Stored in 16 bits: a larger id is a packing fault, kept as the
        // format keeps it, truncated.
        if (sheet >= 32767) LOG_ERROR("Stylesheet ID exceeds int16 limit (%d)", sheet);
        // The cast keeps the low 16 bits: 40000 is stored as -25536.
        c.SetStyleSheetPackID(int16_t(sheet));
    }
    if (version >= 9) c.SetParentPageIndex(packet.g1());
    // The flag word is three bytes before version 6 and four from then on.
    const uint32_t opFlags = version < 6 ? packet.g3() : packet.g4();
    c.GetServerConfig().DecodeServerKeys(packet, version);
    c.GetOpConfig().Decode(packet, version);
    c.GetDragConfig().Decode(packet, version);
    c.GetOpConfig().SetTargetVerb(packet.gStringCP1252ToUTF8(false).c_str());
    int32_t targetParam = -1;
    // The mask covers bits 11 to 17. If one of them is set, three 16-bit fields follow; otherwise
    // none of those six bytes is in the record.
    if (opFlags & 0x3F800) {
        const uint16_t param = packet.g2();
        // 0xFFFF stands for no parameter and becomes the same -1 as a field that was not sent.
        targetParam = param == 0xFFFF ? -1 : int32_t(param);
        c.GetCursorConfig().SetValidTargetCursor(packet.g2());
        c.GetCursorConfig().SetInvalidTargetCursor(packet.g2());
    }
    if (version >= 0) c.GetCursorConfig().SetMouseOverCursor(packet.g2());
    // With no flags and no parameter, the server properties are not set at all.
    if (opFlags != 0 || targetParam != -1)
        c.GetServerConfig().SetServerActiveProperties(ui::ServerActiveProperties(opFlags, targetParam));
    c.GetParams().Decode(packet, version);
    auto hooks = std::make_unique<GameUIHookProperties>();
    const bool anyHook = hooks->Decode(packet, version);
    // One check covers the reads made since the last one, up to the end of the hooks.
    if (!packet.Ok()) return Refuse(c, packet.ErrorText());
    // Without a single filled hook slot the object is dropped together with its transmit lists,
    // and the component gets no hooks.
    if (anyHook) c.SetHooks(std::move(hooks));
    return true;
}

}  // namespace tvk::game
