/*
 * Keeps textures by id for a viewport map and binds the chosen one when a draw sets its constants.
 * Setting the effect's id registers it with the manager, which loads a texture for ids from 0 up
 * and passes ids from -3 down to the sky-box manager; the draw then looks the same id up again.
 * Registration also counts as use, so an id has to be registered again to outlive the expiry in
 * Update. The accepted formats steer both loading and texture creation, so the mode is best set
 * before the first registration.
 */
#include "graphics/marrow7/effects/viewportmap/viewport_map_effect.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/graphicutils/texture_creation.h"
#include "graphics/marrow7/effects/skybox/sky_box_manager.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/textures/texture_data.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/materials/textures/texture_type.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/device/render_device.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/time/system_timer.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

namespace {
const HashedString U_VIEWPORT_MAP("uViewportMap");
const HashedString U_VIEWPORT_MAP_TEXTURE_SIZE("uViewportMapTextureSize");
}  // namespace

ViewportMapManager::ViewportMapManager(TextureManager& textures, SkyBoxManager& skyBoxes)
    : m_textures(textures), m_skyBoxes(skyBoxes) {}

void ViewportMapManager::RegisterViewportMapID(int id) { RegisterViewportMapID(id, SystemTimer::GetTimeMS()); }

void ViewportMapManager::RegisterViewportMapID(int id, uint64_t nowMs) {
    TVK_ASSERT_MSG(id != -1, "viewportMapID != -1");
    if (id >= 0) {
        for (ViewportMapEntry& entry : m_entries) {
            if (entry.m_id == id) {
                // The texture is kept as it is and only its time moves on, so registering the same
                // id in every frame is cheap and adds no duplicates.
                entry.m_lastUsedMs = nowMs;
                return;
            }
        }
        const shared_ptr<TextureData> data = m_textures.GetTextureData(&TextureType::TEXTURE, uint32_t(id), m_formats);
        // Without data nothing is recorded, so the caller has to register the id again later, and
        // each further call repeats the request until the data is there.
        if (data == nullptr) return;
        shared_ptr<render::Texture2D> texture =
            graphicutils::CreateHALTexture2D(data->m_width, data->m_height, data->m_rgbData.get(), data->m_mipCount,
                                             data->m_size, data->m_mipCount > 1, true, true, m_formats, 0);
        if (texture == nullptr) return;
        m_entries.push_back({id, std::move(texture), nowMs});
        return;
    }
    if (id <= -3) m_skyBoxes.RegisterSkyBox(-id - 3);
}

// The pointer is borrowed: an entry's texture can go with the next Update or change of mode, so it
// should not be stored. A lookup does not count as use and leaves the expiry time alone.
render::Texture* ViewportMapManager::GetViewportMapTexture(int id) const {
    if (id < 0) return m_skyBoxes.GetSkyBoxTexture(-id - 3);
    for (const ViewportMapEntry& entry : m_entries) {
        if (entry.m_id == id) return entry.m_texture.get();
    }
    return nullptr;
}

void ViewportMapManager::Update() { Update(SystemTimer::GetTimeMS()); }

void ViewportMapManager::Update(uint64_t nowMs) {
    // The expiry is added to the stored time rather than the stored time taken from now, because
    // an unsigned difference would wrap for a time earlier than the last use and drop a fresh map.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const ViewportMapEntry& e) { return nowMs > e.m_lastUsedMs + EXPIRY_MS; }),
                    m_entries.end());
}

void ViewportMapManager::SetTextureMode(TextureMode mode) {
    // The stored mode is an optional that starts empty and so equals no mode. The first call
    // therefore gets past this line and chooses the formats, whatever mode it is given.
    if (mode == m_mode) return;
    m_mode = mode;
    // The set starts empty again, as the formats are only added below and those of the previous
    // mode would otherwise stay accepted.
    m_formats = render::TextureFormatBitSet();
    const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
    // Only the uncompressed mode is singled out. The others take the compressed path where the
    // device has one, with DXT preferred to ETC when both are there.
    if (!caps.GetCompressedTextures() || mode == TextureMode::TEXTURE_MODE_UNCOMPRESSED) {
        m_formats.AddFormatType(render::TextureFormatType::RGBA8);
    } else if (caps.m_CompressedTexturesDXT) {
        m_formats.AddFormatType(render::TextureFormatType::DXT5);
    } else if (caps.m_CompressedTexturesETC) {
        m_formats.AddFormatType(render::TextureFormatType::ETC2);
    }
    if (caps.m_sRGBTextures) m_formats.AddFormatType(render::TextureFormatType::SRGB);
    // The maps held so far were made for the old formats. Once dropped, they come back in the new
    // ones as their ids are registered again.
    DestroyRenderingResources();
    CreateRenderingResources();
}

ViewportMapEffect::ViewportMapEffect(MW7Core& core)
    : SlotTextureEffect(core, TEXTURE_SLOT_ID), m_manager(core.GetTextureManager(), core.GetSkyBoxManager()) {}

void ViewportMapEffect::SetViewportMapID(int id) {
    m_viewportMapID = id;
    m_manager.RegisterViewportMapID(id);
}

void ViewportMapEffect::SetShaderConstants(render::DrawCallState& state, render::RenderContext&,
                                           Shader& shader) const {
    render::Texture* texture = m_manager.GetViewportMapTexture(m_viewportMapID);
    // While the map is still loading or has expired, the draw goes on with neither the size nor
    // the texture set by this effect.
    if (texture == nullptr) return;
    render::ShaderProgram& program = shader.GetProgram();
    program.SetShaderConstFloat2(U_VIEWPORT_MAP_TEXTURE_SIZE, float(texture->GetDesc().m_Width),
                                 float(texture->GetDesc().m_Height));
    BindSlotTexture(state, shader, U_VIEWPORT_MAP, texture, true);
}

}  // namespace tvk::graphics
