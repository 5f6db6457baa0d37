#pragma once
// A lit map square's point-light grid texture on the GPU and the square's
// point-light indices effect that hands it to the shaders. New contents are
// uploaded on a thread-pool render context, and only when their hash
// differs from the last upload's; at most one upload is in flight.
#include <cstdint>
#include <future>

#include "tvl/shared_ptr.h"

namespace tvk::render {
class Texture2D;
}

namespace tvk::graphics {

class MW7Core;
class PointLightGridTextureData;
class PointLightIndicesEffect;

class PointLightGridTexture {
public:
    PointLightGridTexture() = default;
    // Destroy must have been called.
    ~PointLightGridTexture();
    PointLightGridTexture(const PointLightGridTexture&) = delete;
    PointLightGridTexture& operator=(const PointLightGridTexture&) = delete;

    // CreateTexture, then CreatePointLightIndicesEffect.
    void Create(const PointLightGridTextureData* data, MW7Core& core, int squareX, int squareZ);
    // The texture from the data, or zeros without it; nearest-texel sampling
    // so that ids are never blended.
    void CreateTexture(const PointLightGridTextureData* data);
    // The square's effect (made and registered once) given the texture and
    // the square's bounds.
    void CreatePointLightIndicesEffect(MW7Core& core, int squareX, int squareZ);
    // Queues the upload of `data` unless the texture already shows it.
    void UpdateTexture(const shared_ptr<PointLightGridTextureData>& data);
    // Waits for the upload, releases the texture and unregisters the effect.
    void Destroy(int squareX, int squareZ);

    const shared_ptr<render::Texture2D>& GetTexture() const { return m_texture; }
    const shared_ptr<PointLightIndicesEffect>& GetEffect() const { return m_effect; }
    uint64_t GetHash() const { return m_hash; }
    // Whether an upload was queued and has not been waited for.
    bool HasPendingUpload() const { return m_upload.valid(); }
    void WaitForUpload();

private:
    shared_ptr<render::Texture2D> m_texture;
    shared_ptr<PointLightIndicesEffect> m_effect;
    uint64_t m_hash = 0;
    std::future<void> m_upload;
};

}  // namespace tvk::graphics
