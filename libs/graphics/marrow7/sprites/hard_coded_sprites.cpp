/*
 * Turns sprite groups of the sprites archive into runtime atlas sprites on demand; a request whose
 * data is not ready gives null and is made again later. MainDraw copies the group ids from the
 * graphics defaults, hands the moderator icons to the font helpers and only then sets m_ready,
 * which opens GetSpriteReferences. Loaded arrays are held in two separate places, the SpriteGroup
 * that asked and the id-keyed m_cache, and clearing a group does not touch the cache.
 */
#include "graphics/marrow7/sprites/hard_coded_sprites.h"

#include <vector>

#include "bytepacking/packet_view.h"
#include "cask/store/cask_resource_provider.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/defaults/game_defaults.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/marrow7/fontmanager/text_sprite_placement.h"
#include "graphics/marrow7/mw7_core.h"
#include "image/raw_decoder.h"
#include "image/rgba_image.h"

namespace tvk {

HardCodedSprites::HardCodedSprites(CaskResourceProvider& resourceProvider, game::ConfigProvider& configProvider,
                                   graphics::FontHelpers& fontHelpers, graphics::MW7Core& core)
    : m_core(core), m_fontHelpers(fontHelpers), m_configProvider(configProvider), m_resourceProvider(resourceProvider) {}

void HardCodedSprites::MainDraw() {
    if (m_ready) return;
    const game::GraphicsDefaults* defaults = m_configProvider.GetGraphicsDefaults();
    if (defaults == nullptr) return;
    m_font11pxRegular.m_groupID = defaults->GetFont11pxRegularID();
    m_font12pxRegular.m_groupID = defaults->GetFont12pxRegularID();
    m_font12pxBold.m_groupID = defaults->GetFont12pxBoldID();
    m_compass.m_groupID = defaults->GetSpriteCompassID();
    m_mapFlag.m_groupID = defaults->GetSpriteMapFlagID();
    m_mapDots.m_groupID = defaults->GetSpriteMapDotsID();
    m_otherLevel.m_groupID = defaults->GetSpriteOtherLevelID();
    m_modIcons.m_groupID = defaults->GetSpriteModIconsID();
    m_hintHeadIcons.m_groupID = defaults->GetSpriteHintHeadIconsID();
    m_hintMapMarkers.m_groupID = defaults->GetSpriteHintMapMarkersID();
    m_hintMapEdge.m_groupID = defaults->GetSpriteHintMapEdgeID();
    m_cross.m_groupID = defaults->GetSpriteCrossID();
    // Runs on each attempt, so an override set before m_ready turns true is put back to -1 here.
    m_crossOverride.m_groupID = -1;
    // Kept in neither m_cache nor m_modIcons: this array goes at the end of the call, and the
    // atlas references live on through the copies given to the font helpers.
    const shared_ptr<SpriteReferences> icons = GetSpriteReferencesFromGroupID(m_modIcons.m_groupID, false);
    if (!icons) return;
    Array<graphics::FontHelpers::ModIconReference> modIcons(icons->size());
    for (size_t i = 0; i < icons->size(); ++i) {
        modIcons[i].m_width = (*icons)[i].m_width;
        modIcons[i].m_height = (*icons)[i].m_height;
        modIcons[i].m_spriteReference = (*icons)[i].m_atlasReference;
    }
    graphics::FontHelpers::SetModIcons(std::move(modIcons));
    graphics::InstallTextSpritePlacement();
    // Set last, so that a failed load above leaves the flag down and the next frame tries again.
    m_ready = true;
}

shared_ptr<HardCodedSprites::SpriteReferences> HardCodedSprites::GetSpriteReferencesFromGroupID(int32_t group,
                                                                                                bool cache) {
    if (cache) {
        const auto found = m_cache.find(group);
        if (found != m_cache.end()) return found->second;
    }
    // -1 marks a group without an id; cast to uint32_t below, it would ask for group 4294967295.
    if (group == -1) return nullptr;
    shared_ptr<Packet> file;
    if (m_resourceProvider.GetFile(file, m_core.GetArchives().m_sprites, uint32_t(group), 0, &Priority::HIGHEST, true,
                                   false, false) != &DataStatus::READY ||
        !file)
        return nullptr;
    PacketView view(file);
    std::vector<RGBAImage> images;
    if (!RAWDecoder::LoadFromPacket(images, view)) return nullptr;
    shared_ptr<SpriteReferences> references = make_shared<SpriteReferences>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const RGBAImage& image = images[i];
        SpriteReference& out = (*references)[i];
        out.m_width = image.GetWidth();
        out.m_height = image.GetHeight();
        if (out.m_width > 0 && out.m_height > 0)
            out.m_atlasReference = m_core.GetTextureManager().GetSpriteAtlasManager().AddRuntimeSprite(
                image.GetData(), out.m_width, out.m_height, 0, image.GetMargins().data(),
                graphics::SpriteAtlasManager::NullSpriteAtlas);
    }
    // Reached only after a full decode, so a failure is never cached and the next request tries
    // the file again.
    if (cache) m_cache[group] = references;
    return references;
}

shared_ptr<HardCodedSprites::SpriteReferences> HardCodedSprites::GetExistingSpriteReferencesFromGroupID(
    int32_t group) const {
    const auto found = m_cache.find(group);
    return found != m_cache.end() ? found->second : nullptr;
}

shared_ptr<HardCodedSprites::SpriteReferences> HardCodedSprites::GetSpriteReferences(SpriteGroup& group) {
    if (!group.m_references) {
        if (!m_ready) return nullptr;
        // Asks for an array of its own: ClearGroupSpriteReferences empties the entries in place,
        // which would also strip a cached array that others hold.
        group.m_references = GetSpriteReferencesFromGroupID(group.m_groupID, false);
    }
    return group.m_references;
}

// The atlas references are reset one by one because another holder may keep the array alive. The
// id stays, so the next GetSpriteReferences loads the group again.
void HardCodedSprites::ClearGroupSpriteReferences(SpriteGroup& group) {
    if (group.m_references)
        for (SpriteReference& reference : *group.m_references) reference.m_atlasReference.reset();
    group.m_references.reset();
}

int32_t HardCodedSprites::SetCrossGroupOverride(int32_t group) {
    // The old images go first, as they belong to the old id. With cross group 7, a call with 9
    // stores and returns 9, and a later call with 7 stores and returns -1.
    ClearGroupSpriteReferences(m_crossOverride);
    m_crossOverride.m_groupID = group == m_cross.m_groupID ? -1 : group;
    return m_crossOverride.m_groupID;
}

}  // namespace tvk
