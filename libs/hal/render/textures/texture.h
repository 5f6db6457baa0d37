#pragma once
// A device texture: one OpenGL texture (or render-buffer) name with a copy of
// its creation description, its level count, its GPU-memory registration and
// its sampler state, which it carries as OpenGL texture parameters. Creation
// runs on a thread holding a locked, non-deferring render context; region
// updates may come from other threads and travel to the render thread with
// a private copy of the pixels; the OpenGL object is always deleted on the
// render thread. Every upload binds through the immediate context on unit 0
// inside an ActiveTextureSaveRestore scope, so its binding cache stays true.
#include <cstdint>
#include <mutex>

#include "hal/render/renderstats/gpu_memory_tracking_entry.h"
#include "hal/render/resources/render_resource.h"
#include "hal/render/resources/resource_data.h"
#include "hal/render/state/sampler_state.h"
#include "hal/render/utils/format.h"
#include "tvl/fixed_string.h"

namespace tvk::render {

// The name of the window's own back buffer.
constexpr uint32_t NATIVE_BACKBUFFER_RENDERBUFFER_ID = 0xFFFFFFFFu;

class Texture : public RenderResource {
public:
    struct Desc {
        Desc() { SetToDefault(); }
        // Every field but the image access to its default.
        void SetToDefault();
        // Compares every field up to and including the CPU-mappable flag.
        bool operator==(const Desc& other) const;

        uint32_t m_Width;
        uint32_t m_Height;
        // Depth of a 3-D texture, layer count of an array.
        uint32_t m_ArraySize;
        Format m_Format;
        // Above 1: a multisample texture.
        uint32_t m_SampleCount;
        uint32_t m_Reserved0;
        // Levels the caller supplies data for (or a full chain).
        uint32_t m_DataMipLevels;
        // Levels the sampler may reach; 0 means all.
        uint32_t m_SampleMipLevels;
        bool m_GenerateMips;
        uint32_t m_BaseMipLevel;
        bool m_Flag0;
        uint64_t m_Reserved1;
        // The linear CPU-cached layout of GL_INTEL_map_texture (2-D only).
        bool m_CPUMappable;
        bool m_Flag1;
        // Rewritten from memory every frame (2-D, one level): the storage is
        // made mutable with the format's own pixel layout as its hint, so a
        // driver that picks storage by that hint (Mesa does) holds the
        // texels as they are uploaded and no conversion runs per update.
        // Immutable storage gives the driver only the internal format.
        bool m_Streamed = false;
        // Access as an image; GL_WRITE_ONLY marks a texture never sampled.
        uint32_t m_GPUAccess = 0x88BA;  // GL_READ_WRITE
    };

    explicit Texture(const char* name);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    virtual void Destroy() = 0;
    // Makes the state the texture's permanent sampler state.
    virtual void SetSamplerState(const SamplerState& samplerState, bool force);
    virtual bool IsCreatedNative() const;

    const char* GetName() const { return m_name.c_str(); }
    TextureType GetType() const { return m_type; }
    const Desc& GetDesc() const { return m_Desc; }
    uint32_t GetNativeTextureId() const { return m_GLTexture; }
    uint32_t GetFaceMipLevels() const { return m_faceMipLevels; }
    bool IsCreated() const { return m_GLTexture != 0; }
    const SamplerState& GetSamplerState() const { return m_samplerState; }
    bool IsTemporarySamplerStateActive() const { return m_temporaryStateActive; }
    float GetCreationTime() const { return m_creationTime; }
    const GPUMemoryTrackingEntry& GetMemoryEntry() const { return m_memoryEntry; }
    uint64_t GetImageDataSize() const;

    // Imposes a sampler state for one binding; null ends it.
    void SetTemporarySamplerState(const SamplerState* samplerState);
    // Regenerates the levels from level 0 on the render thread.
    void GenerateMipMaps();
    // Tells OpenGL that every level's contents may be discarded.
    void Invalidate();
    // Textures cannot be mapped: marks the texture locked, returns an empty view.
    ResourceDataT<unsigned char> Lock(uint32_t level, LockType lockType, uint32_t flags);
    void Unlock(uint32_t level);
    // The checks of an update from the caller's pixels: data given, the
    // texture created, the region inside the level; false when one fails.
    bool CanUpdate(const void* data, uint32_t level, uint32_t x, uint32_t y, uint32_t z, uint32_t width,
                   uint32_t height, uint32_t depth) const;
    // The region checks shared by every update; false when one fails.
    bool ValidateUpdateParams(uint32_t level, uint32_t x, uint32_t y, uint32_t z, uint32_t width, uint32_t height,
                              uint32_t depth) const;
    // Uploads take the texture's write mutex on NVIDIA drivers.
    static bool UseGLWriteMutex();
    std::mutex& GetGLWriteMutex() const { return m_glWriteMutex; }

protected:
    // Generates and binds a name for the target on unit 0 of the calling
    // thread's (locked) context.
    bool GenerateBindTextures(TextureType target);
    // The first steps of every kind's Create: refuses a texture already made
    // (Destroy comes first), makes and binds its native texture of `target`,
    // keeps the description and counts its levels.
    bool BeginCreate(const Desc& desc, TextureType target);
    // Binds this texture on unit 0 of the calling thread's context.
    void BindOnUnit0() const;
    // Writes a region of one 2-D image of `target` (the texture's own or a
    // cube face) bound on the current unit: a compressed texture in whole
    // 4 x 4 blocks of `compressedBytes`, else as pixels of `format`.
    void UploadSubImage2D(uint32_t target, uint32_t level, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                          Format format, uint32_t compressedBytes, const void* data) const;
    void SetFaceMipLevels(const Desc& desc);
    // Base level, last level, creation time, default sampler, liveness and
    // the GPU-memory registration under the kind's name.
    bool FinaliseCreate(const char* pTextureTypeName, const Desc& desc);
    void SetBaseMipLevel(uint32_t level);
    void SetMaxMipLevel(uint32_t sampleMipLevels);
    void SetSamplerStateInternal(const SamplerState& samplerState, bool force);
    // Deletes the OpenGL object on the render thread and returns the texture
    // to its constructed state.
    void ReleaseNativeResources(const char* threadMessage, bool renderBuffer);
    // Destroy of a texture kind: its names released, its type kept.
    void DestroyAs(TextureType type);
    uint32_t GetMipWidth(uint32_t level) const;
    uint32_t GetMipHeight(uint32_t level) const;

    TextureType m_type = TEXTURE_TYPE_UNKNOWN;
    Desc m_Desc;
    uint32_t m_faceMipLevels = 0;
    bool m_Locked = false;
    fixed_string<128> m_name;
    float m_creationTime = 0.0f;
    GPUMemoryTrackingEntry m_memoryEntry;
    uint32_t m_GLTexture = 0;
    SamplerState m_samplerState;
    mutable std::mutex m_glWriteMutex;
    bool m_temporaryStateActive = false;
    SamplerState m_savedSamplerState;
};

}  // namespace tvk::render
