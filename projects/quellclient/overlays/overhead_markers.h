#pragma once
// The built-in markers stacked up from a player's or NPC's top anchor: its
// overhead text (queued for the end of the pass), its head bars sliding from
// an old fill to a new one and fading, then for players the name, the skull
// and prayer icons and the hint arrow, for NPCs the head icons and the hint
// arrow. NPC head-icon sprites are kept untrimmed in an 8-entry cache by
// (group, index). Logic thread, during the redraw.
#include <cstdint>
#include <functional>

#include "quellclient/overlays/overlay_pos.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "tvl/containers/array.h"
#include "tvl/containers/lru_hash_cache.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark {

class ClientEntity;
class ClientPlayer;
class ClientNpc;
class OverheadChat;
class SocialLists;
namespace graphics {
class Pix2D;
}
namespace jstring {
class PixfontGeneric;
}
namespace torvik3 {
class Cask;
}
namespace configdecoder {
class HeadbarQueue;
}
struct Headbar;

class OverheadMarkers {
public:
    static constexpr uint32_t HEAD_ICON_CACHE_SIZE = 8;
    // The hint kinds drawn over entities.
    static constexpr int32_t HINT_NPC = 1;
    static constexpr int32_t HINT_PLAYER = 10;
    // Room kept for the blinking NPC hint arrow, drawn or not.
    static constexpr int32_t NPC_HINT_ROOM = 23;

    // What one overlay pass draws with. The projection gives the view point
    // of the entity at a height above its ground, false off screen.
    struct Frame {
        graphics::Pix2D* canvas = nullptr;
        int32_t cycle = 0;
        OverheadChat* chat = nullptr;
        const jstring::PixfontGeneric* overheadFont = nullptr;
        const jstring::PixfontGeneric* nameFont = nullptr;
        int32_t publicChatMode = 0;
        uint32_t nameMask = 0;  // the client's player-name switches
        int32_t localPlayer = -1;
        int32_t hintKind = 0;
        int32_t hintNpc = -1;
        int32_t hintPlayer = -1;
        SocialLists* social = nullptr;  // recomputes unknown relations; null: unknown is no
        torvik3::Cask* spriteArchive = nullptr;
        std::function<bool(const ClientEntity&, int32_t height, int32_t& x, int32_t& y)> project;
    };
    // The client's own sprite sets: skull and prayer icons by index, and the
    // hint arrows (0 over NPCs, 1 over players).
    struct Sprites {
        Array<graphics::Pix32> skulls;
        Array<graphics::Pix32> prayers;
        Array<graphics::Pix32> hintArrows;
    };

    // One head bar's look at a cycle: the bar width, the fill drawn and the
    // alpha (255 or more: opaque).
    struct BarState {
        int32_t width = 0;
        int32_t border = 0;
        int32_t fill = 0;
        int32_t alpha = 255;
    };

    void SetSprites(Sprites sprites) { m_sprites = std::move(sprites); }
    Sprites& GetSprites() { return m_sprites; }
    void ResetHeadIconCache() { m_headIcons.Reset(); }
    size_t GetHeadIconCacheCount() const { return m_headIcons.size(); }

    // Draws the markers of an entity in the view (vx, vy, vw, vh); the top
    // anchor's y0 ends above the last of them.
    void GdmEntityOverlayHardcodedOverhead(const Frame& frame, ClientEntity& entity, OverlayPos& positions,
                                           bool isPlayer, int32_t slot, int32_t vx, int32_t vy, int32_t vw, int32_t vh);
    // Whether the name switches show this player's name.
    static bool ShouldRenderPlayerName(const Frame& frame, ClientPlayer& player);
    // The bar of an event of a queue at a cycle; fullWidth is the full
    // sprite's width, or 0 when the type lacks either sprite.
    static BarState HeadbarAt(const configdecoder::HeadbarQueue& queue, const Headbar& event, int32_t fullWidth,
                              int32_t cycle);
    // The untrimmed head-icon sprite, loaded once per (group, index); null
    // while its group is not in the archive or the index is outside it.
    shared_ptr<graphics::Pix32> HeadIcon(torvik3::Cask* archive, int32_t group, int32_t index);

private:
    void QueueOverheadText(const Frame& frame, ClientEntity& entity, bool isPlayer, int32_t sx, int32_t y,
                           int32_t& barOffset);
    bool DrawHeadbars(const Frame& frame, ClientEntity& entity, int32_t x0, int32_t& y0, int32_t vx, int32_t vy,
                      bool onScreen);

    Sprites m_sprites;
    LRUHashCache<graphics::Pix32, HEAD_ICON_CACHE_SIZE> m_headIcons {HEAD_ICON_CACHE_SIZE, "head icons"};
};

}  // namespace tvk::quellmark
