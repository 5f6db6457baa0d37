/*
 * Makes, fills and updates the storage of 2-D textures. Create picks a storage path from the
 * description and the device's capabilities, sends the pixels either with the allocating call or
 * through UpdateOnCurrentThread, and ends in FinaliseCreate. Update chooses a thread: it uploads
 * at once, or packs the region and pixels into a PendingUpdate that looks at the texture again
 * when it runs. Both routes meet in UpdateOnCurrentThread, which validates, locks, binds and
 * uploads. An upload reads the native name and the stored description, so BeginCreate must have
 * succeeded first.
 */
#include "hal/render/textures/texture_2d.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/assert.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/context/render_context_state_cache.h"
#include "hal/render/device/render_device.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "hal/thread/this_thread.h"
#include "logger/logger.h"
#include "tvl/containers/wrap_array_value_copy.h"

namespace tvk::render {

const shared_ptr<Texture2D> Texture2D::NullTexture;

namespace {

const void* LevelData(const TextureLevelData* data, uint32_t level) {
    return data != nullptr ? data[level].m_pData : nullptr;
}

// Zero means that pixel pointers are read as client memory, and is also the answer where the
// device has no unpack buffers. Any other value means OpenGL reads the `data` argument of an
// upload as an offset into that buffer. The calling thread needs a current context.
GLint BoundPixelUnpackBuffer() {
    GLint buffer = 0;
    if (RenderDevice::Instance().GetDeviceCaps().m_GLPixelUnpackBufferObjects) {
        glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &buffer);
        TVK_CHECK_GL_ERROR("glGetIntegerv GL_PIXEL_UNPACK_BUFFER_BINDING");
    }
    return buffer;
}

// An upload waiting for the render thread, with its pixels when they had
// to be copied.
struct PendingUpdate {
    Texture2D* texture;
    uint32_t level, x, y, width, height;
    Format format;
    WrapArrayValueCopy bytes;

    void operator()(RenderContext& context) const {
        // `texture` is a raw pointer that may outlive its object, so IsObjectAlive has to come
        // first; only then may IsCreated be called on it. A texture destroyed while the upload
        // waited drops the upload silently.
        if (!context.IsObjectAlive(texture) || !texture->IsCreated()) {
            return;
        }
        if (texture->GetDesc().m_Width == 0) {
            LOG_WARN("Attempting to update texture where texture desc is 0x0 pixels.");
            return;
        }
        TVK_ASSERT_MSG(texture->GetDesc().m_Width <= (uint32_t)RenderDevice::Instance().GetDeviceCaps().m_MaxTextureSize,
                       "Dead texture object in deferred Update (impossible dimensions)");
        texture->UpdateOnCurrentThread(level, x, y, width, height, format, bytes.data());
    }
};

}  // namespace

bool Texture2D::Create(const Desc& desc, const TextureLevelData* data, uint32_t dataByteSize) {
    const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
    const bool multisample = desc.m_SampleCount > 1;
    const TextureType target = multisample ? TEXTURE_TYPE_2D_MULTISAMPLE : TEXTURE_TYPE_2D;
    // Opened before BeginCreate because that call already binds on unit 0; the caller's unit and
    // binding come back on every return path, the failing one included.
    ActiveTextureSaveRestore saveRestore(RenderDevice::Instance().GetCurrentThreadRenderContext()->GetImmediateContext());
    if (!BeginCreate(desc, target)) return false;
    if (desc.m_CPUMappable && caps.m_GLIntelMapTexture) {
        TVK_ASSERT_MSG(target == TEXTURE_TYPE_2D, "GL_INTEL_map_texture only supports TEXTURE_TYPE_2D");
        // Set before any storage call, so that the level is allocated with this layout.
        glTexParameteri(target, GL_TEXTURE_MEMORY_LAYOUT_INTEL, GL_LAYOUT_LINEAR_CPU_CACHED_INTEL);
        TVK_CHECK_GL_ERROR("glTexParameteri");
    }
    const GLFormat gl(desc.m_Format);
    const bool compressed = IsCompressedFormat(desc.m_Format);
    if (!multisample) {
        // Mutable storage is chosen for a streamed texture only when it is uncompressed and has
        // one level. A texture with more levels is therefore immutable wherever the device can do
        // it, which lets CreateSubLevelMips test the capability alone.
        if (caps.m_GLImmutableTextureStorage && !(desc.m_Streamed && !compressed && m_faceMipLevels == 1)) {
            // glTexStorage2D accepts sized formats only, so a separate storage format is used
            // where the table has one; zero means the internal format serves for both.
            const uint32_t storage = gl.m_storageFormat != 0 ? gl.m_storageFormat : gl.m_internalFormat;
            glTexStorage2D(target, static_cast<GLsizei>(m_faceMipLevels), storage, static_cast<GLsizei>(desc.m_Width),
                           static_cast<GLsizei>(desc.m_Height));
            TVK_CHECK_GL_ERROR("glTexStorage2D");
            // glTexStorage2D allocates all levels but takes no pixels, so level 0 is uploaded as
            // an ordinary update. With no data its contents stay undefined.
            if (LevelData(data, 0) != nullptr) {
                UpdateOnCurrentThread(0, 0, 0, desc.m_Width, desc.m_Height, desc.m_Format, LevelData(data, 0));
            }
        } else if (compressed) {
            glCompressedTexImage2D(target, static_cast<GLint>(desc.m_BaseMipLevel), gl.m_internalFormat,
                                   static_cast<GLsizei>(desc.m_Width), static_cast<GLsizei>(desc.m_Height), 0,
                                   static_cast<GLsizei>(GetImageByteSize(desc.m_Width, desc.m_Height, desc.m_Format, 0)),
                                   LevelData(data, 0));
            TVK_CHECK_GL_ERROR("glCompressedTexImage2D");
        } else {
            glTexImage2D(target, static_cast<GLint>(desc.m_BaseMipLevel), static_cast<GLint>(gl.m_internalFormat),
                         static_cast<GLsizei>(desc.m_Width), static_cast<GLsizei>(desc.m_Height), 0, gl.m_pixelFormat,
                         gl.m_pixelType, LevelData(data, 0));
            TVK_CHECK_GL_ERROR("glTexImage2D");
        }
        if (m_faceMipLevels > 1) {
            // Compressed textures come this way even with one data level, because their smaller
            // levels have to be supplied and are not generated here. An uncompressed texture with
            // one data level has the rest made from level 0, which must be uploaded by now.
            if (desc.m_DataMipLevels > 1 || compressed) {
                TVK_ASSERT(desc.m_DataMipLevels > 1);
                CreateSubLevelMips(data, dataByteSize);
            } else if (caps.m_GLGenerateMipmap) {
                glGenerateMipmap(target);
                TVK_CHECK_GL_ERROR("glGenerateMipmap");
            } else {
                LOG_WARN("Auto-generating mips isn't supported on this device. Disabling mips.");
                // Lowered before FinaliseCreate sets the last level, so the sampler is not given
                // levels that were never filled.
                m_faceMipLevels = 1;
            }
        }
    } else {
        // Multisample storage cannot be filled from client memory, so `data` is not used on this
        // path. GL_TRUE asks for fixed sample locations, the same in every texel.
        TVK_ASSERT(caps.m_MultisampleTextures == true);
        if (caps.m_GLImmutableTextureStorageMultisample) {
            glTexStorage2DMultisample(target, static_cast<GLsizei>(desc.m_SampleCount), gl.m_internalFormat,
                                      static_cast<GLsizei>(desc.m_Width), static_cast<GLsizei>(desc.m_Height), GL_TRUE);
            TVK_CHECK_GL_ERROR("glTexStorage2DMultisample");
        } else {
            glTexImage2DMultisample(target, static_cast<GLsizei>(desc.m_SampleCount), gl.m_internalFormat,
                                    static_cast<GLsizei>(desc.m_Width), static_cast<GLsizei>(desc.m_Height), GL_TRUE);
            TVK_CHECK_GL_ERROR("glTexImage2DMultisample");
        }
        TVK_ASSERT_MSG(m_faceMipLevels == 1, "Multisample textures only support 1 mip level");
    }
    return FinaliseCreate("Texture2D", desc);
}

// Expects the texture bound on the current unit, level 0 done, and m_Desc and m_type already set
// by BeginCreate. When `data` is given it must have a record for each of the m_DataMipLevels
// levels.
void Texture2D::CreateSubLevelMips(const TextureLevelData* data, uint32_t dataByteSize) {
    const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
    const GLFormat gl(m_Desc.m_Format);
    const bool compressed = IsCompressedFormat(m_Desc.m_Format);
    const uint32_t maxLevels = m_Desc.m_DataMipLevels;
    uint32_t width = m_Desc.m_Width;
    uint32_t height = m_Desc.m_Height;
    uint32_t bytesSoFar = GetImageByteSize(width, height, m_Desc.m_Format, 0);
    uint32_t iMip = 1;
    for (; iMip < maxLevels; ++iMip) {
        // Stops once the supplied bytes are used up. Take 256 x 256 at 4 bytes a texel with 330000
        // bytes: level 0 ends at 262144 and level 1 at 327680, so both are read. Level 2 starts
        // inside the data but would end at 344064, so it gets no pixels, and level 3 breaks here.
        if (data != nullptr && bytesSoFar >= dataByteSize) {
            break;
        }
        width = std::max(1u, width >> 1);
        height = std::max(1u, height >> 1);
        const uint32_t mipImageSize = GetImageByteSize(width, height, m_Desc.m_Format, 0);
        TVK_ASSERT(mipImageSize > 0);
        const void* levelData = data != nullptr && iMip < m_Desc.m_DataMipLevels ? data[iMip].m_pData : nullptr;
        // A level whose end would pass the supplied bytes is made empty.
        if (data != nullptr && bytesSoFar + mipImageSize > dataByteSize) {
            levelData = nullptr;
        }
        bytesSoFar += mipImageSize;
        if (caps.m_GLImmutableTextureStorage) {
            // Immutable storage already holds this level, so a level without data needs no call.
            // The mutable branches below must run even with a null pointer, since their call is
            // what allocates the level.
            if (levelData != nullptr) {
                UpdateOnCurrentThread(iMip, 0, 0, width, height, m_Desc.m_Format, levelData);
            }
        } else if (compressed) {
            glCompressedTexImage2D(m_type, static_cast<GLint>(iMip), gl.m_internalFormat, static_cast<GLsizei>(width),
                                   static_cast<GLsizei>(height), 0, static_cast<GLsizei>(mipImageSize), levelData);
            TVK_CHECK_GL_ERROR("glCompressedTexImage2D");
        } else {
            glTexImage2D(m_type, static_cast<GLint>(iMip), static_cast<GLint>(gl.m_internalFormat),
                         static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, gl.m_pixelFormat, gl.m_pixelType,
                         levelData);
            TVK_CHECK_GL_ERROR("glTexImage2D");
        }
    }
    // Holds when the supplied bytes reach into every level; leaving the loop early trips it.
    TVK_ASSERT(iMip == maxLevels);
}

bool Texture2D::BindExternalTexture(uint32_t id, TextureType type, const Desc& desc) {
    TVK_ASSERT_MSG(!m_GLTexture, "Call Destroy() before calling BindExternalTexture() again");
    TVK_ASSERT(RenderDevice::Instance().GetReadyState() == RenderContextReadyState::STATE_READY);
    TVK_ASSERT(RenderDevice::Instance().GetCurrentThreadRenderContext()->IsLocked());
    TVK_ASSERT(type == TEXTURE_TYPE_RECTANGLE || type == TEXTURE_TYPE_2D || type == TEXTURE_TYPE_2D_MULTISAMPLE);
    TVK_ASSERT(desc.m_SampleCount == 1 || type == TEXTURE_TYPE_2D_MULTISAMPLE);
    // Refuses a second texture even where the assertion above does not stop the program, so the
    // name already held is not overwritten and lost.
    if (m_GLTexture != 0) return false;
    if (m_name.empty()) m_name = "ExternalTexture";
    m_GLTexture = id;
    m_type = type;
    m_Desc = desc;
    {
        ActiveTextureSaveRestore saveRestore(
            RenderDevice::Instance().GetCurrentThreadRenderContext()->GetImmediateContext());
        // OpenGL gives a generated name its object and target at the first bind, so the bind has
        // to precede the IsCreatedNative test.
        BindOnUnit0();
    }
    if (!IsCreatedNative()) {
        return false;
    }
    SetFaceMipLevels(desc);
    return FinaliseCreate("Texture2D", desc);
}

void Texture2D::Destroy() { DestroyAs(TEXTURE_TYPE_2D); }

void Texture2D::Update(uint32_t level, uint32_t x, uint32_t y, uint32_t width, uint32_t height, Format format,
                       const void* data) {
    RenderDevice& device = RenderDevice::Instance();
    const RenderDeviceCaps& caps = device.GetDeviceCaps();
    TVK_ASSERT_MSG(!caps.m_MultithreadedTextureUpdates || (m_GLTexture && (GetType() != TEXTURE_TYPE_UNKNOWN)),
                   "Invalid native texture ID %d or type %d", m_GLTexture, static_cast<int>(GetType()));
    // Another thread may hold no context to ask OpenGL with.
    const bool hasContext = device.GetCurrentThreadRenderContext() != nullptr;
    const GLint unpackBuffer = hasContext ? BoundPixelUnpackBuffer() : 0;
    const bool mainThread = this_thread::IsMainThread();
    // With no unpack buffer bound, `data` is real memory and can be wrapped for later. The region
    // is checked before its size is used to wrap the pixels; the copy is only asked for when the
    // device defers, as otherwise the upload finishes before this call returns.
    if (mainThread && unpackBuffer == 0) {
        TVK_ASSERT(data);
        if (data == nullptr || !ValidateUpdateParams(level, x, y, 0, width, height, 1)) return;
        const WrapArrayValueCopy bytes(data, GetImageByteSize(width, height, format, level), device.ShouldDefer());
        device.RunOnRenderThread(PendingUpdate{this, level, x, y, width, height, format, bytes});
        return;
    }
    // Multithreaded updates need a context of the calling thread's own; a
    // thread without one goes through the main thread like any other.
    if (unpackBuffer != 0 || device.IsRenderThread() || (caps.m_MultithreadedTextureUpdates && hasContext)) {
        UpdateOnCurrentThread(level, x, y, width, height, format, data);
        return;
    }
    TVK_ASSERT(data);
    if (data == nullptr) return;
    // The caller's pixels may go before the main thread gets to them.
    const WrapArrayValueCopy view(data, GetImageByteSize(width, height, format, level), true);
    const WrapArrayValueCopy copied(view);
    const PendingUpdate update{this, level, x, y, width, height, format, copied};
    // Two hops: the main thread receives the event and then records or runs the upload like one of
    // its own. The lambda holds the update by value, and the liveness test waits until the upload
    // itself runs.
    device.QueueMainThreadEvent([update]() { RenderDevice::Instance().RunOnRenderThread(update); });
}

void Texture2D::UpdateOnCurrentThread(uint32_t level, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                      Format format, const void* data) {
    RenderDevice& device = RenderDevice::Instance();
    const RenderDeviceCaps& caps = device.GetDeviceCaps();
    TVK_ASSERT_MSG(m_GLTexture && (GetType() != TEXTURE_TYPE_UNKNOWN), "Invalid native texture ID %d or type %d",
                   m_GLTexture, static_cast<int>(GetType()));
    // Checked again for deferred uploads, since the texture may have been destroyed and created
    // smaller since Update looked at it.
    if (m_GLTexture == 0 || !ValidateUpdateParams(level, x, y, 0, width, height, 1)) return;
    if (data == nullptr && caps.m_GLPixelUnpackBufferObjects) {
        const GLint currentPixelBufferId = BoundPixelUnpackBuffer();
        TVK_ASSERT(currentPixelBufferId);
    }
    // Declared before the save scope, so on return the old binding is restored first and the mutex
    // released last. The mutex is not recursive: a caller must not already hold it.
    std::unique_lock<std::mutex> lock(m_glWriteMutex, std::defer_lock);
    if (UseGLWriteMutex()) lock.lock();
    ActiveTextureSaveRestore saveRestore(device.GetCurrentThreadRenderContext()->GetImmediateContext());
    BindOnUnit0();
    uint32_t imageSize = GetImageByteSize(width, height, format, level);
    if (IsETC2CompressedFormat(format) && caps.m_CompressedTexturesETCImageSizeWorkaround) {
        // On devices with this workaround the size is counted from the top of the image to the
        // region's last row. A region 64 wide and 16 high at y = 32 is declared with the size of a
        // 64 x 48 image.
        imageSize = GetImageByteSize(width, y + height, format, 0);
    }
    UploadSubImage2D(m_type, level, x, y, width, height, format, imageSize, data);
}

void Texture2D::FillOnCurrentThread(uint32_t texel) {
    const uint32_t bytes = GetFormatByteCount(m_Desc.m_Format);
    TVK_ASSERT_MSG(m_GLTexture != 0 && !IsCompressedFormat(m_Desc.m_Format) && bytes >= 1 && bytes <= 4,
                   "Fill needs a created uncompressed texture of 1 to 4 bytes a texel");
    // The value arrives in a uint32_t, so a format of more than 4 bytes would read past it, and a
    // compressed format has no single texel to repeat.
    if (m_GLTexture == 0 || IsCompressedFormat(m_Desc.m_Format) || bytes == 0 || bytes > 4) return;
    const GLFormat gl(m_Desc.m_Format);
    if (RenderDevice::Instance().GetDeviceCaps().m_GLClearTexture) {
        glClearTexImage(m_GLTexture, 0, gl.m_pixelFormat, gl.m_pixelType, &texel);
        TVK_CHECK_GL_ERROR("glClearTexImage");
        return;
    }
    // About 256 KiB of rows at a time.
    const uint32_t width = m_Desc.m_Width;
    // At 1024 texels of 4 bytes a row takes 4096 bytes, giving 64 rows. The inner max avoids
    // dividing by zero for an empty width, and the outer one keeps a single row when a row alone
    // exceeds 256 KiB.
    const uint32_t rows = std::max(1u, std::min(m_Desc.m_Height, (256u << 10) / std::max(1u, width * bytes)));
    std::vector<uint8_t> strip(size_t(width) * rows * bytes);
    for (size_t i = 0; i < strip.size(); i += bytes) std::memcpy(&strip[i], &texel, bytes);
    for (uint32_t y = 0; y < m_Desc.m_Height; y += rows) {
        // The last strip is cut to what is left: with 1000 rows in strips of 64, fifteen full
        // strips reach row 960 and the last one has 40 rows.
        UpdateOnCurrentThread(0, 0, y, width, std::min(rows, m_Desc.m_Height - y), m_Desc.m_Format, strip.data());
    }
}

}  // namespace tvk::render
