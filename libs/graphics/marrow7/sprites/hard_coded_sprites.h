#pragma once
// The sprite groups the engine draws itself (the three bitmap fonts, the
// compass, map flag and dots, other-level marker, moderator icons, hint
// icons, markers and edge, the cross, and NPC head icons asked for by id),
// decoded from the sprites archive into runtime sprites of the engine's
// sprite atlases. The group ids come from the game's graphics defaults.
// Until the moderator icons have been handed to the font helpers nothing
// else is loaded. Render thread only.
#include <cstdint>
#include <unordered_map>

#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "tvl/containers/array.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
namespace game {
class ConfigProvider;
}
namespace graphics {
class FontHelpers;
class MW7Core;
}  // namespace graphics
}  // namespace tvk

namespace tvk {

class HardCodedSprites {
public:
    static constexpr size_t GROUP_COUNT = 13;

    struct SpriteReference {
        int32_t m_width = 0;
        int32_t m_height = 0;
        shared_ptr<graphics::SpriteAtlasReference> m_atlasReference;  // null for an empty image
    };
    using SpriteReferences = Array<SpriteReference>;

    struct SpriteGroup {
        SpriteGroup(HardCodedSprites& owner) { owner.m_groups.push_back(this); }
        SpriteGroup(const SpriteGroup&) = delete;
        SpriteGroup& operator=(const SpriteGroup&) = delete;
        int32_t m_groupID = -1;
        shared_ptr<SpriteReferences> m_references;
    };

    HardCodedSprites(CaskResourceProvider& resourceProvider, game::ConfigProvider& configProvider,
                     graphics::FontHelpers& fontHelpers, graphics::MW7Core& core);
    HardCodedSprites(const HardCodedSprites&) = delete;
    HardCodedSprites& operator=(const HardCodedSprites&) = delete;

    // Once a frame until the moderator icons are handed over.
    void MainDraw();
    bool IsReady() const { return m_ready; }

    // Null while the group is not downloaded or does not decode (asked
    // again later). With `cache` the array is kept and handed out again.
    shared_ptr<SpriteReferences> GetSpriteReferencesFromGroupID(int32_t group, bool cache);
    shared_ptr<SpriteReferences> GetExistingSpriteReferencesFromGroupID(int32_t group) const;
    // Loads the group on first use; null while not ready.
    shared_ptr<SpriteReferences> GetSpriteReferences(SpriteGroup& group);
    void ClearGroupSpriteReferences(SpriteGroup& group);
    SpriteGroup& GetCrossGroup() { return m_crossOverride.m_groupID != -1 ? m_crossOverride : m_cross; }
    // The cross group's own id clears the override (-1).
    int32_t SetCrossGroupOverride(int32_t group);

    SpriteGroup& GetFont11pxRegular() { return m_font11pxRegular; }
    SpriteGroup& GetFont12pxRegular() { return m_font12pxRegular; }
    SpriteGroup& GetFont12pxBold() { return m_font12pxBold; }
    SpriteGroup& GetCompass() { return m_compass; }
    SpriteGroup& GetMapFlag() { return m_mapFlag; }
    SpriteGroup& GetMapDots() { return m_mapDots; }
    SpriteGroup& GetOtherLevel() { return m_otherLevel; }
    SpriteGroup& GetModIcons() { return m_modIcons; }
    SpriteGroup& GetHintHeadIcons() { return m_hintHeadIcons; }
    SpriteGroup& GetHintMapMarkers() { return m_hintMapMarkers; }
    SpriteGroup& GetHintMapEdge() { return m_hintMapEdge; }
    SpriteGroup& GetCross() { return m_cross; }
    SpriteGroup& GetCrossOverride() { return m_crossOverride; }

private:
    graphics::MW7Core& m_core;
    graphics::FontHelpers& m_fontHelpers;
    game::ConfigProvider& m_configProvider;
    CaskResourceProvider& m_resourceProvider;
    bool m_ready = false;
    fixed_vector<SpriteGroup*, GROUP_COUNT> m_groups;
    std::unordered_map<int32_t, shared_ptr<SpriteReferences>> m_cache;
    SpriteGroup m_font11pxRegular{*this};
    SpriteGroup m_font12pxRegular{*this};
    SpriteGroup m_font12pxBold{*this};
    SpriteGroup m_compass{*this};
    SpriteGroup m_mapFlag{*this};
    SpriteGroup m_mapDots{*this};
    SpriteGroup m_otherLevel{*this};
    SpriteGroup m_modIcons{*this};
    SpriteGroup m_hintHeadIcons{*this};
    SpriteGroup m_hintMapMarkers{*this};
    SpriteGroup m_hintMapEdge{*this};
    SpriteGroup m_cross{*this};
    SpriteGroup m_crossOverride{*this};
};

}  // namespace tvk
