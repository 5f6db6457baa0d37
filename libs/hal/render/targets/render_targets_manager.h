#pragma once
// Hands out render-target sets by description: a request gets a set the
// manager owns with exactly that description when nobody else holds one,
// otherwise a new one. Sets are immutable and stay with the manager after
// they are given back (Unregister), so the next request of the same shape,
// under any name, reuses them; unused sets age once per end of frame and go
// when old enough. Main thread only.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "hal/render/device/render_device_callback.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {

class RenderTargetsManager : public RenderDeviceOnEndFrame {
public:
    struct RenderTargetsDesc {
        // Not compared.
        std::string m_name;
        TextureType m_textureType = TEXTURE_TYPE_2D;
        // Both compared, the second even when one colour target is used.
        Texture::Desc m_colourTargetDescs[2];
        int32_t m_numColourTargets = 0;
        Texture::Desc m_depthStencilTargetDesc;
        uint32_t m_flags = 0;

        bool operator==(const RenderTargetsDesc& other) const;
    };

    struct ManagedRenderTargets {
        shared_ptr<RenderTargets> m_renderTargets;
        // Ends of frame spent unused since the set was given back.
        int32_t m_unusedFrameCount = 0;
        bool m_unregisterCalled = false;
    };

    // `frameCountSelfDestruct`: -1 never collects by age, else at least 2.
    RenderTargetsManager(const char* name, uint32_t capacity, int32_t frameCountSelfDestruct);
    ~RenderTargetsManager() override;

    // A set with this description, named `name`; NullRenderTargets when
    // creation failed and `mustSucceed` is false. Only the descriptions the
    // caller passes are read (the first two); one not passed is the default
    // description, in the set and in the comparison. There must be one for
    // each colour target.
    shared_ptr<RenderTargets> Register(const char* name, TextureType type, std::span<const Texture::Desc> colourDescs,
                                       int numColourTargets, const Texture::Desc& depthStencilDesc, uint32_t flags,
                                       bool mustSucceed);
    // Gives the set back and empties the caller's pointer.
    void Unregister(shared_ptr<RenderTargets>& renderTargets);
    void GarbageCollect(bool force);
    bool FreeUnusedRenderTarget();
    void DestroyRenderingResources();
    std::string GetStats() const;
    void OnEndFrame() override;

    size_t GetCount() const { return m_managedRenderTargets.size(); }
    uint32_t GetPeakUsage() const { return m_peakUsage; }

private:
    shared_ptr<RenderTargets> CreateRenderTargets(const RenderTargetsDesc& desc, bool mustSucceed);

    std::vector<std::pair<ManagedRenderTargets, RenderTargetsDesc>> m_managedRenderTargets;
    uint32_t m_capacity;
    uint32_t m_peakUsage = 0;
    int32_t m_frameCountSelfDestruct;
    std::string m_name;
    // The report last logged at capacity: the same one is not logged again.
    std::string m_lastCapacityReport;
};

}  // namespace tvk::render
