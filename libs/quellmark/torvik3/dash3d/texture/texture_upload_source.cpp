/*
 * Adapts a texture provider and the rasteriser's static colour table to the interface the GPU
 * renderer uploads from. The provider is checked for null on each texture call, so the source also
 * works without one.
 */
#include "quellmark/torvik3/dash3d/texture/texture_upload_source.h"

#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/texture/texture.h"
#include "quellmark/torvik3/dash3d/texture/texture_provider.h"

namespace tvk::quellmark::dash3d {

Array<uint32_t> TextureUploadSource::BuildColourTable(double gamma) {
    Pix3D::InitColourTable(gamma);
    // Read after InitColourTable so that the copy holds the values for this gamma.
    const auto& table = Pix3D::GetColourTable();
    return Array<uint32_t>(table.begin(), table.end());
}

std::map<int, Array<uint32_t>> TextureUploadSource::GetAllTexturePixels() {
    if (m_provider == nullptr) return {};
    return m_provider->GetAllTextureData();
}

int TextureUploadSource::GetTextureCount() {
    return m_provider == nullptr ? 0 : m_provider->GetTextureCount();
}

bool TextureUploadSource::GetTextureOffset(int id, int32_t& u, int32_t& v) {
    if (m_provider == nullptr) return false;
    const shared_ptr<Texture> texture = m_provider->GetTexture(id);
    // On false, u and v keep the caller's values.
    if (!texture) return false;
    u = texture->m_animOffsetU;
    v = texture->m_animOffsetV;
    return true;
}

}  // namespace tvk::quellmark::dash3d
