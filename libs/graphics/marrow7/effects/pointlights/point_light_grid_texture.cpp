/*
 * Creates a map square's texture from given texels or zeros, attaches it to an effect registered
 * for that square, and refreshes it through background uploads. m_hash remembers the contents last
 * handed over, which lets UpdateTexture skip equal data. m_upload is the future that must be
 * waited for before the texture is written again or released. Create comes first, then updates,
 * then Destroy with the same square coordinates, because they are the key that unregisters the
 * effect.
 */
#include "graphics/marrow7/effects/pointlights/point_light_grid_texture.h"

#include <vector>

#include "core/assert.h"
#include "graphics/marrow7/effects/pointlights/point_light_indices_effect.h"
#include "graphics/marrow7/lighting/point_light_texture.h"
#include "hal/render/device/render_device.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/synchronisation/sync_fence.h"
#include "hal/render/textures/texture_2d.h"

namespace tvk::graphics {

namespace {
constexpr uint32_t BYTES = PointLightGridTextureData::WIDTH * PointLightGridTextureData::HEIGHT * 4;
}

PointLightGridTexture::~PointLightGridTexture() {
    WaitForUpload();
    TVK_ASSERT_MSG(!m_texture, "Destroy() not called on PointLightGridTexture");
}

void PointLightGridTexture::Create(const PointLightGridTextureData* data, MW7Core& core, int squareX, int squareZ) {
    CreateTexture(data);
    CreatePointLightIndicesEffect(core, squareX, squareZ);
}

void PointLightGridTexture::CreateTexture(const PointLightGridTextureData* data) {
    TVK_ASSERT_MSG(!m_texture, "!m_texture");
    std::vector<uint32_t> zeros;
    const uint32_t* texels = data != nullptr ? data->GetTexels() : nullptr;
    if (texels == nullptr) {
        // One zero per four-byte texel, 256 x 128 = 32768 of them. The vector is declared outside
        // this block because texels still points into it when the texture is created.
        zeros.assign(BYTES / 4, 0u);
        texels = zeros.data();
    }
    render::Texture::Desc desc;
    desc.m_Width = PointLightGridTextureData::WIDTH;
    desc.m_Height = PointLightGridTextureData::HEIGHT;
    desc.m_Format = render::FORMAT_R8G8B8A8_UNORM;
    desc.m_DataMipLevels = 1;
    desc.m_GenerateMips = false;
    render::TextureLevelData level{};
    level.m_pData = reinterpret_cast<const uint8_t*>(texels);
    level.m_RowPitch = PointLightGridTextureData::WIDTH * 4;
    m_texture = make_shared<render::Texture2D>("MapSquarePointLightGridTexture");
    const bool success = m_texture->Create(desc, &level, BYTES);
    TVK_ASSERT_MSG(success, "success");
    m_texture->SetSamplerState(render::BuiltinStates::Instance().m_PointClampSamplerState, false);
    // Zero means that no contents are remembered, so the first UpdateTexture after creation
    // without data is not skipped.
    m_hash = data != nullptr ? data->GetHash() : 0;
}

void PointLightGridTexture::CreatePointLightIndicesEffect(MW7Core& core, int squareX, int squareZ) {
    // A later call keeps the existing effect, since a square may be registered only once, and just
    // refreshes its texture and bounds.
    if (!m_effect) {
        m_effect = PointLightIndicesEffectPool::MakeShared(core, 0);
        m_effect->Initialise();
        PointLightIndicesEffect::AddEffect(squareX, squareZ, m_effect);
    }
    TVK_ASSERT_MSG(m_texture, "m_texture");
    m_effect->SetTexture(m_texture);
    m_effect->SetMapSquareFineCoordBounds(squareX, squareZ);
}

void PointLightGridTexture::UpdateTexture(const shared_ptr<PointLightGridTextureData>& data) {
    TVK_ASSERT_MSG(m_texture, "m_texture");
    if (!m_texture || !data) return;
    // A remembered hash of zero never counts as a match.
    if (m_hash != 0 && m_hash == data->GetHash()) return;
    // An earlier job may still be writing the same texture, so the caller blocks here until it has
    // finished.
    WaitForUpload();
    // The job holds this owner, which waits for it before the texture can go,
    // so that the texture is never released on a pool thread.
    shared_ptr<PointLightGridTextureData> source = data;
    // The shared pointer is captured by value, which keeps the texels alive until the job has read
    // them even if the caller drops its own reference.
    m_upload = render::RenderDevice::Instance().RunOnThreadPoolRenderContext(
        "UpdateTexture", [this, source](render::RenderContext&) {
            m_texture->UpdateOnCurrentThread(0, 0, 0, PointLightGridTextureData::WIDTH,
                                           PointLightGridTextureData::HEIGHT, render::FORMAT_R8G8B8A8_UNORM,
                                           source->GetTexels());
            // Other contexts sample it once the writes are done.
            render::SyncFence fence;
            if (fence.Create()) fence.WaitClient(10000.0);
        });
    // Set when the upload is queued, not when it ends, so a repeated call with equal data returns
    // early while the job may still run.
    m_hash = data->GetHash();
}

void PointLightGridTexture::WaitForUpload() {
    // get() also empties the future, so a second call does nothing and HasPendingUpload turns
    // false.
    if (m_upload.valid()) m_upload.get();
}

void PointLightGridTexture::Destroy(int squareX, int squareZ) {
    WaitForUpload();
    m_texture.reset();
    if (m_effect) {
        // Unregistering also makes the effect drop its reference to the texture, even if someone
        // else still holds the effect.
        PointLightIndicesEffect::RemoveEffect(squareX, squareZ);
        m_effect.reset();
    }
    m_hash = 0;
}

}  // namespace tvk::graphics
