/*
 * Loads a sprite file through the provider, decodes it and hands its first image to the atlas
 * manager, giving null as soon as a step fails.
 */
#include "game/marrow5/assetbuilder/config_sprite_requests.h"

#include <vector>

#include "bytepacking/packet_view.h"
#include "cask/store/cask_archive.h"
#include "cask/store/cask_resource_provider.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "image/raw_decoder.h"
#include "image/rgba_image.h"

namespace tvk::game {

namespace {
// Atlas padding around each record sprite, so neighbours do not bleed in
// when it is drawn scaled.
constexpr int32_t kAtlasPadding = 1;
}  // namespace

ConfigSprites::Sprite AddConfigSprite(graphics::MW7Core& core, CaskResourceProvider& provider, int32_t id, bool pad) {
    shared_ptr<Packet> file;
    // A status other than READY and a READY without a file end alike, so a null return does not
    // tell the caller whether asking again later could help.
    if (provider.GetFile(file, *CaskArchive::CASK_SPRITES, uint32_t(id), 0, &Priority::HIGH, true, false, false) !=
            &DataStatus::READY ||
        !file) {
        return nullptr;
    }
    PacketView view(file);
    std::vector<RGBAImage> images;
    if (!RAWDecoder::LoadFromPacket(images, view) || images.empty()) return nullptr;
    const RGBAImage image = pad ? images[0].PadImage(1, true) : images[0];
    // Tests the image that goes to the atlas, so with pad set it is the padded size that counts.
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0) return nullptr;
    return core.GetTextureManager().GetSpriteAtlasManager().AddRuntimeSprite(
        image.GetData(), image.GetWidth(), image.GetHeight(), kAtlasPadding, image.GetMargins().data(),
        graphics::SpriteAtlasManager::NullSpriteAtlas);
}

bool IsConfigSpriteReady(const graphics::SpriteAtlasReference& sprite) { return sprite.IsReady(); }

}  // namespace tvk::game
