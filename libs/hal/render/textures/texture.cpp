/*
 * Implements the shared base behaviour of OpenGL textures: creation, sampler state, sub-image
 * upload checks, mip handling and teardown. Creation runs in two steps: BeginCreate generates and
 * binds the GL name and records the description, then FinaliseCreate sets the level range, the
 * first sampler state and the memory accounting. Most GL parameter calls act on whatever is bound
 * to the active unit, so methods bind this texture to unit 0 first, usually inside a scope that
 * saves and restores the active texture. Work handed to the render thread rechecks that the object
 * is alive, or carries only the GL name. Releasing resets the description and level count, so the
 * object can be created again.
 */
#include "hal/render/textures/texture.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "hal/render/context/context_lost.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/context/render_context_state_cache.h"
#include "hal/render/device/render_device.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "hal/thread/this_thread.h"
#include "hal/time/frame_time.h"
#include "logger/logger.h"

namespace tvk::render {

namespace {
// A sampler change later than this after creation is worth a warning.
constexpr float LATE_SAMPLER_CHANGE_SECONDS = 1.0f;

ImmediateRenderContext& CurrentImmediateContext() {
    return RenderDevice::Instance().GetCurrentThreadRenderContext()->GetImmediateContext();
}
}  // namespace

// ReleaseNativeResources also calls this, so a destroyed texture reports a zero size rather than
// its old one. Array size and sample count start at 1, meaning one slice and no multisampling.
void Texture::Desc::SetToDefault() {
    m_Width = 0;
    m_Height = 0;
    m_ArraySize = 1;
    m_Format = FORMAT_UNKNOWN;
    m_SampleCount = 1;
    m_Reserved0 = 0;
    m_DataMipLevels = 0;
    m_SampleMipLevels = 0;
    m_GenerateMips = false;
    m_BaseMipLevel = 0;
    m_Flag0 = false;
    m_Reserved1 = 0;
    m_CPUMappable = false;
    m_Flag1 = false;
    m_Streamed = false;
}

bool Texture::Desc::operator==(const Desc& o) const {
    return m_Width == o.m_Width && m_Height == o.m_Height && m_ArraySize == o.m_ArraySize &&
           m_Format == o.m_Format && m_SampleCount == o.m_SampleCount && m_Reserved0 == o.m_Reserved0 &&
           m_DataMipLevels == o.m_DataMipLevels && m_SampleMipLevels == o.m_SampleMipLevels &&
           m_GenerateMips == o.m_GenerateMips && m_BaseMipLevel == o.m_BaseMipLevel && m_Flag0 == o.m_Flag0 &&
           m_Reserved1 == o.m_Reserved1 && m_CPUMappable == o.m_CPUMappable;
}

// A null name is stored as an empty string. Liveness marking stays disabled until FinaliseCreate
// enables it.
Texture::Texture(const char* name) : m_name(name != nullptr ? name : "") {
    DisableMarkAsDead(RenderResourceLivenessMethod::INVALID);
}

// Does not free the GL name itself; it must already have been released, for instance through
// DestroyAs, or the assert fires.
Texture::~Texture() { TVK_ASSERT(!m_GLTexture); }

// Asks the driver as well as checking the member. glIsTexture returns true only once a generated
// name has been bound, so this fails between glGenTextures and the first bind.
bool Texture::IsCreatedNative() const {
    if (!IsCreated()) return false;
    const bool isTexture = glIsTexture(m_GLTexture) == GL_TRUE;
    TVK_CHECK_GL_ERROR("glIsTexture");
    return isTexture;
}

uint64_t Texture::GetImageDataSize() const {
    return GetTextureImageDataSize(m_type, m_Desc.m_Width, m_Desc.m_Height, m_Desc.m_ArraySize, m_Desc.m_Format,
                                   m_faceMipLevels, m_Desc.m_SampleCount);
}

// Without a render device the answer is false, so this can be called before the device exists.
bool Texture::UseGLWriteMutex() {
    const RenderDevice* device = RenderDevice::InstancePtr();
    return device != nullptr && device->GetGPUVendor() == hardware::GPU_VENDOR_NVIDIA;
}

// Needs a locked render context on the calling thread. Leaves m_type set to the target and returns
// whether the driver recognises the new texture.
bool Texture::GenerateBindTextures(TextureType target) {
    RenderContext* context = RenderDevice::Instance().GetCurrentThreadRenderContext();
    TVK_ASSERT(RenderDevice::Instance().GetCurrentThreadRenderContext()->IsLocked());
    if (context == nullptr) return false;
    ImmediateRenderContext& immediate = context->GetImmediateContext();
    ActiveTextureSaveRestore saveRestore(immediate);
    immediate.BindInvalidTexture();
    glBindTexture(target, 0);
    TVK_CHECK_GL_ERROR("glBindTexture");
    glGenTextures(1, &m_GLTexture);
    TVK_CHECK_GL_ERROR("glGenTextures");
    // Set before the bind, because BindTexture receives only the object and no target. The first
    // bind fixes a GL texture's target for good.
    m_type = target;
    immediate.BindTexture(*this, 0);
    return IsCreatedNative();
}

// Refuses to run while a GL name is still held, since generating another would overwrite and leak
// it. The description and level count are stored only after the name was generated and bound, so a
// failure leaves them as they were.
bool Texture::BeginCreate(const Desc& desc, TextureType target) {
    TVK_ASSERT_MSG(m_GLTexture == 0, "Call Destroy() before calling Create() again");
    if (m_GLTexture != 0 || !GenerateBindTextures(target)) return false;
    m_Desc = desc;
    SetFaceMipLevels(desc);
    return true;
}

void Texture::BindOnUnit0() const { CurrentImmediateContext().BindTexture(*this, 0); }

// Writes to the texture currently bound to the active unit, so the caller must bind this one
// first. The compressed or plain path follows the format in the description, while the GL enums
// come from the format argument.
void Texture::UploadSubImage2D(uint32_t target, uint32_t level, uint32_t x, uint32_t y, uint32_t width,
                               uint32_t height, Format format, uint32_t compressedBytes, const void* data) const {
    const GLFormat gl(format);
    if (IsCompressedFormat(m_Desc.m_Format)) {
        // Block compression works on 4x4 texel blocks, so offsets must be multiples of 4. Sizes
        // below 4 pass because small mips are narrower than a block: a width of 2 is raised to 4
        // and accepted, while 6 is rejected.
        TVK_ASSERT(x % 4 == 0 && y % 4 == 0);
        TVK_ASSERT(std::max(width, 4u) % 4 == 0 && std::max(height, 4u) % 4 == 0);
        glCompressedTexSubImage2D(target, static_cast<GLint>(level), static_cast<GLint>(x), static_cast<GLint>(y),
                                  static_cast<GLsizei>(width), static_cast<GLsizei>(height), gl.m_internalFormat,
                                  static_cast<GLsizei>(compressedBytes), data);
        TVK_CHECK_GL_ERROR("glCompressedTexSubImage2D");
    } else {
        TVK_ASSERT(GetFormatDepthBits(format) == 0 || RenderDevice::Instance().GetDeviceCaps().m_DepthTextureLoad);
        glTexSubImage2D(target, static_cast<GLint>(level), static_cast<GLint>(x), static_cast<GLint>(y),
                        static_cast<GLsizei>(width), static_cast<GLsizei>(height), gl.m_pixelFormat, gl.m_pixelType,
                        data);
        TVK_CHECK_GL_ERROR("glTexSubImage2D");
    }
}

// Gives the number of levels the texture really has. Without m_GenerateMips, or with
// multisampling, it is 1 whatever m_DataMipLevels says. Otherwise a data level count above 1 is
// taken as is, and 0 or 1 means a full chain computed from the size, except for compressed
// formats, which stay at 1.
void Texture::SetFaceMipLevels(const Desc& desc) {
    m_faceMipLevels = 1;
    if (!desc.m_GenerateMips || desc.m_SampleCount > 1) {
        return;
    }
    if (desc.m_DataMipLevels > 1) {
        m_faceMipLevels = desc.m_DataMipLevels;
    } else if (IsCompressedFormat(desc.m_Format)) {
        TVK_ASSERT_MSG(desc.m_DataMipLevels > 1, "compressed textures bring their own levels");
    } else {
        m_faceMipLevels = ComputeMaxMipLevels(desc.m_Width, desc.m_Height);
    }
}

// Acts on the bound texture, so call it only after BindOnUnit0 as FinaliseCreate does.
void Texture::SetBaseMipLevel(uint32_t level) {
    glTexParameteri(TextureTypeForMipLevel(m_type), GL_TEXTURE_BASE_LEVEL, static_cast<GLint>(level));
    TVK_CHECK_GL_ERROR("glTexParameteri");
}

// Second half of creation, to be called after BeginCreate has set m_Desc, m_type and
// m_faceMipLevels, which the steps here read.
bool Texture::FinaliseCreate(const char* pTextureTypeName, const Desc& desc) {
    TVK_ASSERT(pTextureTypeName != nullptr);
    TVK_ASSERT(desc.m_SampleMipLevels <= m_faceMipLevels);
    {
        ActiveTextureSaveRestore saveRestore(CurrentImmediateContext());
        BindOnUnit0();
        SetBaseMipLevel(desc.m_BaseMipLevel);
        if (!IsMultiSampleTextureType(m_type) && m_type != TEXTURE_TYPE_2D_MULTISAMPLE_ARRAY) {
            // GL's maximum level is a zero-based index, so 10 levels give 9. Its default is far
            // higher, and a mipmapped texture lacking levels up to the maximum counts as
            // incomplete.
            glTexParameteri(m_type, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(m_faceMipLevels - 1));
            TVK_CHECK_GL_ERROR("glTexParameteri");
        }
    }
    // Must be set before SetSamplerState, which measures its late-change warning from this time.
    m_creationTime = FrameTime::GetSecondsSinceProgramStart();
    const BuiltinStates& builtins = BuiltinStates::Instance();
    // Depth formats get point sampling with clamping. The change is forced because a new GL
    // texture holds GL's own defaults, even if m_samplerState already equals the requested state.
    SetSamplerState(GetFormatDepthBits(desc.m_Format) != 0 ? builtins.m_PointClampSamplerState
                                                            : builtins.m_DefaultSamplerState,
                    true);
    // Reverses the constructor's disabling, then undoes the mark left by an earlier
    // ReleaseNativeResources when the object is being created again.
    EnableMarkAsDead();
    UndoMarkAsDead();
    const uint64_t bytes = GetImageDataSize();
    // The entry takes a 32-bit size, so larger textures are recorded as UINT32_MAX instead of
    // wrapping round to a small number.
    m_memoryEntry.Register(pTextureTypeName, static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX)));
    return IsCreatedNative();
}

// Write-only textures just record the state without touching GL. While a temporary state is
// active, the new state goes into the saved slot and takes effect when the temporary one is
// lifted.
void Texture::SetSamplerState(const SamplerState& samplerState, bool force) {
    if (m_Desc.m_GPUAccess == GL_WRITE_ONLY) {
        m_samplerState = samplerState;
        return;
    }
    std::lock_guard<std::mutex> lock(m_glWriteMutex);
    if (m_temporaryStateActive) {
        m_savedSamplerState = samplerState;
        return;
    }
    SetSamplerStateInternal(samplerState, force);
}

// A non-null state overrides the current one; null restores it. Replacing one temporary state by
// another keeps the first saved state, so setting A, then B, then null returns to the state from
// before A.
void Texture::SetTemporarySamplerState(const SamplerState* samplerState) {
    if (samplerState == nullptr && !m_temporaryStateActive) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_glWriteMutex);
    if (!m_temporaryStateActive) {
        // Must be saved before the call below, which overwrites m_samplerState with the temporary
        // state.
        m_savedSamplerState = m_samplerState;
        m_temporaryStateActive = true;
        SetSamplerStateInternal(*samplerState, false);
    } else if (samplerState != nullptr) {
        SetSamplerStateInternal(*samplerState, false);
    } else {
        SetSamplerStateInternal(m_savedSamplerState, false);
        m_temporaryStateActive = false;
    }
}

// Takes no lock itself: both callers already hold m_glWriteMutex, and a std::mutex must not be
// locked twice by one thread.
void Texture::SetSamplerStateInternal(const SamplerState& samplerState, bool force) {
    TVK_ASSERT_MSG(m_GLTexture, "Texture has no native resources set up for it!");
    TVK_ASSERT((GetNativeTextureId() > 0) && (GetType() != TEXTURE_TYPE_UNKNOWN));
    // Multisample targets accept no sampler parameters in GL, so they leave here with
    // m_samplerState unchanged.
    if (m_GLTexture == 0 || m_type == TEXTURE_TYPE_UNKNOWN || m_type == TEXTURE_TYPE_2D_MULTISAMPLE ||
        m_type == TEXTURE_TYPE_2D_MULTISAMPLE_ARRAY) {
        return;
    }
    // Skips redundant GL calls when the state is already applied, unless the caller forces it.
    if (!force && samplerState == m_samplerState) {
        return;
    }
    RenderDevice& device = RenderDevice::Instance();
    if (FrameTime::GetSecondsSinceProgramStart() - m_creationTime > LATE_SAMPLER_CHANGE_SECONDS &&
        !device.IsRenderThread()) {
        LOG_WARN("Do not use SetSamplerState other than at creation time - instead use the pSamplerState facility "
                 "of RenderPipelineState");
    }
    const RenderDeviceCaps& caps = device.GetDeviceCaps();
    const SamplerState::Desc& desc = samplerState.GetDesc();
    {
        ActiveTextureSaveRestore saveRestore(CurrentImmediateContext());
        BindOnUnit0();
        GLMinMagFilter filter(desc.m_Filter);
        filter.DisableMipMapping(std::max(1u, m_faceMipLevels));
        glTexParameteri(m_type, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter.m_minFilter));
        TVK_CHECK_GL_ERROR("glTexParameteri");
        glTexParameteri(m_type, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter.m_magFilter));
        TVK_CHECK_GL_ERROR("glTexParameteri");
        if (m_type == TEXTURE_TYPE_2D && caps.m_AnisotropicFiltering) {
            // Uses the smaller of the device limit and the requested value, so a request for 16 on
            // a device capped at 8 gives 8.
            glTexParameterf(m_type, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(caps.m_MaxAnisotropy, desc.m_MaxAnisotropy));
            TVK_CHECK_GL_ERROR("glTexParameterf");
        }
        glTexParameteri(m_type, GL_TEXTURE_WRAP_S, static_cast<GLint>(desc.m_AddressU));
        TVK_CHECK_GL_ERROR("glTexParameteri");
        glTexParameteri(m_type, GL_TEXTURE_WRAP_T, static_cast<GLint>(desc.m_AddressV));
        TVK_CHECK_GL_ERROR("glTexParameteri");
        if (caps.m_3DTextures) {
            glTexParameteri(m_type, GL_TEXTURE_WRAP_R, static_cast<GLint>(desc.m_AddressW));
            TVK_CHECK_GL_ERROR("glTexParameteri");
        }
        if (m_type == TEXTURE_TYPE_2D && caps.m_HardwarePCF) {
            // GL_NONE is written explicitly so that a comparison mode set by an earlier sampler
            // state does not linger on the texture.
            glTexParameteri(m_type, GL_TEXTURE_COMPARE_MODE,
                            static_cast<GLint>(filter.m_compareMode != 0 ? filter.m_compareMode : GL_NONE));
            TVK_CHECK_GL_ERROR("glTexParameteri");
            glTexParameteri(m_type, GL_TEXTURE_COMPARE_FUNC, static_cast<GLint>(desc.m_ComparisonFunc));
            TVK_CHECK_GL_ERROR("glTexParameteri");
        }
        // Stored before SetMaxMipLevel, which reads the anisotropy from m_samplerState and would
        // otherwise work from the previous state.
        m_samplerState = samplerState;
        // A sample level count of 0 means no separate limit, so all levels of the texture are
        // used.
        SetMaxMipLevel(m_Desc.m_SampleMipLevels != 0 ? m_Desc.m_SampleMipLevels : m_faceMipLevels);
    }
}

// Limits sampling through the maximum LOD of the bound texture; the stored levels are untouched.
// Normally the last level is the limit, so 10 levels give 9.
void Texture::SetMaxMipLevel(uint32_t faceMipLevels) {
    TVK_ASSERT(faceMipLevels >= 1);
    if (faceMipLevels < 1) return;
    const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
    uint32_t reduction = 1;
    const float anisotropy = std::min(caps.m_MaxAnisotropy, m_samplerState.GetDesc().m_MaxAnisotropy);
    if (m_type == TEXTURE_TYPE_2D && faceMipLevels > 1 && caps.m_AnisotropicFiltering && anisotropy > 1.0f) {
        // High anisotropy reads far into the chain: keep the smallest levels
        // out of its reach.
        const int pow2 = static_cast<int>(std::floor(std::log2(static_cast<float>(static_cast<int>(anisotropy)))));
        TVK_ASSERT(pow2 > 0);
        // With 10 levels and anisotropy 16, pow2 is 4 and the reduction 3, giving a maximum LOD of
        // 7 instead of 9. Anisotropy 2 or 4 leaves the reduction at 1. The upper bound by the
        // level count keeps the LOD from going negative.
        reduction = static_cast<uint32_t>(std::max(1, std::min(static_cast<int>(faceMipLevels), pow2 - 1)));
    }
    glTexParameterf(TextureTypeForMipLevel(m_type), GL_TEXTURE_MAX_LOD,
                    static_cast<float>(faceMipLevels) - static_cast<float>(reduction));
    TVK_CHECK_GL_ERROR("glTexParameterf");
}

// Halves once per level, rounding down and never below 1: a width of 5 gives 2, 1, 1 for levels 1
// to 3. The level is not checked against the real chain.
uint32_t Texture::GetMipWidth(uint32_t level) const {
    uint32_t w = m_Desc.m_Width;
    for (uint32_t i = 0; i < level; ++i) w = std::max(1u, w >> 1);
    return w;
}

uint32_t Texture::GetMipHeight(uint32_t level) const {
    uint32_t h = m_Desc.m_Height;
    for (uint32_t i = 0; i < level; ++i) h = std::max(1u, h >> 1);
    return h;
}

// Guard for updates. Null data or a missing GL name short-circuits the test, so the range checks
// run only for a texture that exists.
bool Texture::CanUpdate(const void* data, uint32_t level, uint32_t x, uint32_t y, uint32_t z, uint32_t width,
                        uint32_t height, uint32_t depth) const {
    TVK_ASSERT(data != nullptr);
    TVK_ASSERT((GetNativeTextureId() > 0) && (GetType() != TEXTURE_TYPE_UNKNOWN));
    return data != nullptr && m_GLTexture != 0 && ValidateUpdateParams(level, x, y, z, width, height, depth);
}

// The release step leaves m_type alone, so it is set afterwards to the type the caller wants the
// empty object to carry.
void Texture::DestroyAs(TextureType type) {
    ReleaseNativeResources("Trying to destroy a valid texture outside of the main or render threads", false);
    m_type = type;
}

// Requires a ready device and a locked context on this thread, then checks the box against the
// size of the given mip level. Depth is checked against the array size, which does not shrink with
// the level.
bool Texture::ValidateUpdateParams(uint32_t level, uint32_t x, uint32_t y, uint32_t z, uint32_t width,
                                   uint32_t height, uint32_t depth) const {
    RenderDevice& device = RenderDevice::Instance();
    bool ok = TVK_VERIFY(RenderDevice::Instance().GetReadyState() == RenderContextReadyState::STATE_READY);
    RenderContext* context = device.GetCurrentThreadRenderContext();
    // The check stands before "&& ok" so that it still runs after an earlier failure; reversing
    // the operands would hide later violations.
    ok = TVK_VERIFY(RenderDevice::Instance().GetCurrentThreadRenderContext()->IsLocked()) && ok;
    (void)context;
    const uint32_t mipWidth = GetMipWidth(level);
    const uint32_t mipHeight = GetMipHeight(level);
    ok = TVK_VERIFY((x + width) <= mipWidth) && ok;
    ok = TVK_VERIFY((y + height) <= mipHeight) && ok;
    ok = TVK_VERIFY((z + depth) <= m_Desc.m_ArraySize) && ok;
    ok = TVK_VERIFY(level < m_faceMipLevels) && ok;
    return ok;
}

// Queues the work for the render thread and does nothing but warn if the device lacks support.
// Level 0 must hold its final content first, as GL derives the other levels from the base level.
void Texture::GenerateMipMaps() {
    const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
    if (!caps.m_GLGenerateMipmap) {
        LOG_WARN("Trying to generate mip maps without device support. No mips will be generated.");
        return;
    }
    TVK_ASSERT((GetNativeTextureId() > 0) && (GetType() != TEXTURE_TYPE_UNKNOWN));
    TVK_ASSERT(m_Desc.m_GenerateMips);
    Texture* self = this;
    RenderDevice::Instance().RunOnRenderThread([self](RenderContext& context) {
        // The lambda holds a raw pointer, so liveness is tested before any member is read; the
        // texture may have been destroyed since the request was made.
        if (!context.IsObjectAlive(self) || !self->IsCreated()) return;
        ImmediateRenderContext& immediate = context.GetImmediateContext();
        ActiveTextureSaveRestore saveRestore(immediate);
        immediate.BindTexture(*self, 0);
        glGenerateMipmap(self->GetType());
        TVK_CHECK_GL_ERROR("glGenerateMipmap");
    });
}

// Tells the driver that the contents of every level may be discarded. Afterwards they are
// undefined until written again, while the storage and parameters remain. Without device support
// it does nothing.
void Texture::Invalidate() {
    // A render buffer is no texture image: only its framebuffer can drop it.
    if (!RenderDevice::Instance().GetDeviceCaps().m_GLInvalidateSubData || GetType() == TEXTURE_TYPE_RENDERBUFFER) {
        return;
    }
    Texture* self = this;
    RenderDevice::Instance().RunOnRenderThread([self](RenderContext& context) {
        if (!context.IsObjectAlive(self) || !self->IsCreated()) return;
        for (uint32_t level = 0; level < self->GetFaceMipLevels(); ++level) {
            glInvalidateTexImage(self->GetNativeTextureId(), static_cast<GLint>(level));
            TVK_CHECK_GL_ERROR("glInvalidateTexImage");
        }
    });
}

// Provides only the pairing check: it ignores its arguments and returns a default-constructed
// result. A second Lock before Unlock trips the assert.
ResourceDataT<unsigned char> Texture::Lock(uint32_t, LockType, uint32_t) {
    TVK_ASSERT(m_Locked == false);
    m_Locked = true;
    return ResourceDataT<unsigned char>();
}

void Texture::Unlock(uint32_t) {
    TVK_ASSERT(m_Locked == true);
    m_Locked = false;
}

// Frees the GL object and resets the bookkeeping. The flag selects which kind of GL name is
// deleted, as renderbuffers and textures have separate namespaces. With no name held, only the
// bookkeeping is reset, so repeated calls issue no second delete.
void Texture::ReleaseNativeResources(const char* threadMessage, bool renderBuffer) {
    // The backbuffer id is excluded, so no GL delete is issued for it.
    if (m_GLTexture != 0 && m_GLTexture != NATIVE_BACKBUFFER_RENDERBUFFER_ID) {
        RenderDevice* device = RenderDevice::InstancePtr();
        TVK_ASSERT_MSG(this_thread::IsMainThread() || RenderDevice::Instance().IsRenderThread(), "%s",
                       threadMessage);
        m_memoryEntry.Unregister();
        MarkAsDead();
        // Copied so that the lambda needs no access to this object, which may be gone by the time
        // it runs. Clearing the member at once makes IsCreated-style checks fail from here on.
        const uint32_t name = m_GLTexture;
        m_GLTexture = 0;
        // With a lost context or no primary context there is nothing to issue the delete on, so
        // only the CPU side is cleaned up.
        if (device != nullptr && device->GetPrimaryRenderContext() != nullptr && !IsGLContextLost()) {
            device->RunOnRenderThread([name, renderBuffer](RenderContext& context) {
                if (renderBuffer) {
                    if (glIsRenderbuffer(name) == GL_TRUE) {
                        glDeleteRenderbuffers(1, &name);
                        TVK_CHECK_GL_ERROR("glDeleteRenderbuffers");
                    }
                    return;
                }
                if (glIsTexture(name) == GL_TRUE) {
                    glDeleteTextures(1, &name);
                    TVK_CHECK_GL_ERROR("glDeleteTextures");
                }
                // GL may hand out a deleted name again. Dropping it from the state cache keeps a
                // new texture with the same number from being mistaken for the old one.
                context.GetImmediateContext().GetStateCache().RemoveTexture(name);
            });
        }
    }
    m_memoryEntry.Unregister();
    m_Desc.SetToDefault();
    m_faceMipLevels = 0;
    // Ends any temporary sampler state, so a later creation applies its sampler state directly
    // rather than putting it in the saved slot.
    m_temporaryStateActive = false;
}

}  // namespace tvk::render
