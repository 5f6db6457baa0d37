#pragma once
// The viewport map a draw samples in screen space: an ordinary texture of
// the texture manager (identifier 0 or more) or the rendered image of a sky
// box (-3 is sky box 0, -4 sky box 1, ...). Textures load on first use and
// are dropped after ten seconds without one; renderers name each draw's
// map, and the module binds its texture with the texture's size.
#include <cstdint>
#include <optional>
#include <vector>

#include "graphics/marrow7/effects/slot_texture_effect.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "hal/render/textures/texture_format_bitset.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class Texture;
class Texture2D;
}  // namespace tvk::render

namespace tvk::graphics {

class MW7Core;
class SkyBoxManager;
class TextureManager;

struct ViewportMapEntry {
    int m_id = -1;
    shared_ptr<render::Texture2D> m_texture;
    uint64_t m_lastUsedMs = 0;
};

class ViewportMapManager {
public:
    static constexpr uint64_t EXPIRY_MS = 10000;

    ViewportMapManager(TextureManager& textures, SkyBoxManager& skyBoxes);

    bool Initialise() { return CreateRenderingResources(); }
    bool CreateRenderingResources() { return true; }
    void DestroyRenderingResources() { m_entries.clear(); }
    void Destroy() { DestroyRenderingResources(); }

    // Makes the map available: a texture is loaded once its data is in (and
    // asked for again at the next registration until then), a sky box is
    // registered with the sky-box manager; -2 names nothing.
    void RegisterViewportMapID(int id);
    void RegisterViewportMapID(int id, uint64_t nowMs);
    render::Texture* GetViewportMapTexture(int id) const;
    // Drops the maps unused for more than ten seconds.
    void Update();
    void Update(uint64_t nowMs);
    // The formats accepted from now on; every map is dropped to be loaded
    // again in them. A new manager has no mode yet, so its first call
    // always chooses formats.
    void SetTextureMode(TextureMode mode);
    const std::optional<TextureMode>& GetTextureMode() const { return m_mode; }
    render::TextureFormatBitSet GetAcceptedFormats() const { return m_formats; }
    const std::vector<ViewportMapEntry>& GetEntries() const { return m_entries; }

private:
    TextureManager& m_textures;
    SkyBoxManager& m_skyBoxes;
    std::optional<TextureMode> m_mode;
    render::TextureFormatBitSet m_formats;
    std::vector<ViewportMapEntry> m_entries;
};

class ViewportMapEffect : public SlotTextureEffect {
public:
    static constexpr uint32_t TEXTURE_SLOT_ID = 4;

    explicit ViewportMapEffect(MW7Core& core);

    void SetViewportMapID(int id);
    int GetViewportMapID() const { return m_viewportMapID; }
    ViewportMapManager& GetViewportMapManager() { return m_manager; }

    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    bool CreateRenderingResources() override { return true; }
    void DestroyRenderingResources() override {}

private:
    int m_viewportMapID = -1;
    ViewportMapManager m_manager;
};

}  // namespace tvk::graphics
