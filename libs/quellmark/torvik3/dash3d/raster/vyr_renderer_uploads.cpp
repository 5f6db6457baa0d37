// The renderer's upload queueing, built here because it reads the classic
// colour table and the texture provider of this library.
#include <algorithm>

#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/texture/texture.h"
#include "quellmark/torvik3/dash3d/texture/texture_provider.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

namespace tvk::quellmark::dash3d {

bool VYRRenderer::InitColTabAndUploadTextureData(bool colourTable, bool textures, TextureProvider* provider) {
    if (colourTable) {
        Pix3D::InitColourTable(double(m_gamma));
        const auto& table = Pix3D::GetColourTable();
        m_logicUploads.m_colourTable = Array<uint32_t>(table.begin(), table.end());
    }
    if (!textures || provider == nullptr) return false;
    std::map<int, TexturePixels> all = provider->GetAllTextureData();
    if (all.empty()) return false;
    m_textureXOffsets = Array<int32_t>(all.size(), 0);
    m_textureYOffsets = Array<int32_t>(all.size(), 0);
    m_logicUploads.m_textures = std::move(all);
    return true;
}

void VYRRenderer::UpdateTextureOffsets(TextureProvider& provider) {
    if (m_textureXOffsets.empty()) return;
    // The render state holds 256 textures; more cannot reach the atlas anyway.
    const int count = std::min({provider.GetTextureCount(), int(m_textureXOffsets.size()), 256});
    for (int i = 0; i < count; ++i) {
        const shared_ptr<Texture> texture = provider.GetTexture(i);
        if (!texture) continue;
        m_textureXOffsets[size_t(i)] = texture->m_animOffsetU;
        m_textureYOffsets[size_t(i)] = texture->m_animOffsetV;
    }
    QuellRenderCore_LogicThread_JavaStyle::Instance().SetTextureOffsets(m_textureXOffsets.data(),
                                                                        m_textureYOffsets.data(), count);
}

}  // namespace tvk::quellmark::dash3d
