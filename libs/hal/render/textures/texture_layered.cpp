// Volume, layered and cube textures: the kinds whose levels have more than
// one image.
#include <GL/glew.h>

#include <algorithm>

#include "core/assert.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/context/render_context_state_cache.h"
#include "hal/render/device/render_device.h"
#include "hal/render/textures/texture_2d_array.h"
#include "hal/render/textures/texture_3d.h"
#include "hal/render/textures/texture_cube.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "logger/logger.h"
#include "tvl/containers/wrap_array_value_copy.h"

namespace tvk::render {

namespace {

// Returns null for levels beyond the supplied ones, so the record array is never read past its
// end. A description with 0 data levels still counts as having one: level 0 is read and level 1
// gives null.
const void* LevelData(const TextureLevelData* data, uint32_t level, uint32_t dataLevels) {
    return data != nullptr && level < std::max(1u, dataLevels) ? data[level].m_pData : nullptr;
}

// The calling thread must have a render context, as the pointer is dereferenced directly.
ImmediateRenderContext& CurrentImmediateContext() {
    return RenderDevice::Instance().GetCurrentThreadRenderContext()->GetImmediateContext();
}

// Works on the texture bound to `target` on the current unit, whose level 0 must be complete.
// `levels` is the texture's own m_faceMipLevels by reference, so setting it to 1 takes effect in
// the FinaliseCreate that follows.
void GenerateMipsOrDisable(TextureType target, uint32_t& levels) {
    if (RenderDevice::Instance().GetDeviceCaps().m_GLGenerateMipmap) {
        glGenerateMipmap(target);
        TVK_CHECK_GL_ERROR("glGenerateMipmap");
    } else {
        LOG_WARN("Auto-generating mips isn't supported on this device. Disabling mips.");
        levels = 1;
    }
}

// The levels past the first: each read from the data (`load(level)`), or
// made from level 0 when the data has one level of an uncompressed format.
template <class Load>
void LoadOrGenerateMips(const Texture::Desc& desc, TextureType target, uint32_t& levels, const Load& load) {
    if (levels <= 1) return;
    if (desc.m_DataMipLevels > 1 || IsCompressedFormat(desc.m_Format)) {
        TVK_ASSERT(desc.m_DataMipLevels > 1);
        // Runs over the supplied levels, not over `levels`: with 4 data levels it loads 1, 2 and
        // 3. Level 0 is the caller's job and must be done first.
        for (uint32_t level = 1; level < desc.m_DataMipLevels; ++level) load(level);
    } else {
        GenerateMipsOrDisable(target, levels);
    }
}

}  // namespace

// ---- Texture3D ----

bool Texture3D::Create(const Desc& desc, const TextureLevelData* data) {
    // Taken before BeginCreate binds the new texture on unit 0, so the caller's binding returns on
    // failure too.
    ActiveTextureSaveRestore saveRestore(CurrentImmediateContext());
    if (!BeginCreate(desc, TEXTURE_TYPE_3D)) return false;
    const GLFormat gl(desc.m_Format);
    // Volumes use mutable storage on every device: this call allocates level 0 and uploads it
    // together, and a null pointer allocates it without contents.
    glTexImage3D(GL_TEXTURE_3D, static_cast<GLint>(desc.m_BaseMipLevel), static_cast<GLint>(gl.m_internalFormat),
                 static_cast<GLsizei>(desc.m_Width), static_cast<GLsizei>(desc.m_Height),
                 static_cast<GLsizei>(desc.m_ArraySize), 0, gl.m_pixelFormat, gl.m_pixelType,
                 LevelData(data, 0, desc.m_DataMipLevels));
    TVK_CHECK_GL_ERROR("glTexImage3D");
    LoadOrGenerateMips(desc, TEXTURE_TYPE_3D, m_faceMipLevels, [&](uint32_t level) {
        const uint32_t w = std::max(1u, desc.m_Width >> level), h = std::max(1u, desc.m_Height >> level);
        // Depth shrinks with the level like width and height, unlike the layer count of an array.
        // A 64 x 32 x 8 volume has a level 3 of 8 x 4 x 1, and from there on the depth stays at 1.
        const uint32_t d = std::max(1u, desc.m_ArraySize >> level);
        TVK_ASSERT(GetImageByteSize(w, h, desc.m_Format, 0) > 0);
        glTexImage3D(GL_TEXTURE_3D, static_cast<GLint>(level), static_cast<GLint>(gl.m_internalFormat),
                     static_cast<GLsizei>(w), static_cast<GLsizei>(h), static_cast<GLsizei>(d), 0, gl.m_pixelFormat,
                     gl.m_pixelType, LevelData(data, level, desc.m_DataMipLevels));
        TVK_CHECK_GL_ERROR("glTexImage3D");
    });
    return FinaliseCreate("Texture3D", desc);
}

void Texture3D::Destroy() { DestroyAs(TEXTURE_TYPE_3D); }

void Texture3D::Update(uint32_t level, uint32_t x, uint32_t y, uint32_t z, uint32_t width, uint32_t height,
                       uint32_t depth, Format format, const void* data) {
    // The upload below describes its data by pixel format and type only, which cannot express
    // compressed blocks.
    TVK_ASSERT(!IsCompressedFormat(m_Desc.m_Format));
    // Comes before the copy, so that null data or a region outside the level never reaches it.
    if (!CanUpdate(data, level, x, y, z, width, height, depth)) return;
    RenderDevice& device = RenderDevice::Instance();
    // The size of one slice times the number of slices. It is widened before multiplying because
    // 32 bits can be too few: 2048 x 2048 slices of 4 bytes take 16 MiB each, and 256 of them make
    // exactly 2^32 bytes, which would wrap to 0.
    const WrapArrayValueCopy bytes(data, size_t(GetImageByteSize(width, height, format, level)) * depth,
                                   device.ShouldDefer());
    Texture3D* self = this;
    // The order level, x, y, z, width, height, depth is what the indices r.v[0] to r.v[6] in the
    // command rely on.
    const uint32_t region[7] = {level, x, y, z, width, height, depth};
    struct Region {
        uint32_t v[7];
    } r;
    std::copy(region, region + 7, r.v);
    device.RunOnRenderThread([self, r, format, bytes](RenderContext& context) {
        // `self` is a raw pointer, so it may only be used once the context says the object is
        // alive; an update whose texture has gone is dropped.
        if (!context.IsObjectAlive(self) || !self->IsCreated()) return;
        // The lock is declared ahead of the save scope and so is released after the binding has
        // been restored.
        std::unique_lock<std::mutex> lock(self->GetGLWriteMutex(), std::defer_lock);
        if (UseGLWriteMutex()) lock.lock();
        ImmediateRenderContext& immediate = context.GetImmediateContext();
        ActiveTextureSaveRestore saveRestore(immediate);
        // Binds through the context the command was given, which is the one that executes it.
        immediate.BindTexture(*self, 0);
        const GLFormat gl(format);
        glTexSubImage3D(GL_TEXTURE_3D, static_cast<GLint>(r.v[0]), static_cast<GLint>(r.v[1]),
                        static_cast<GLint>(r.v[2]), static_cast<GLint>(r.v[3]), static_cast<GLsizei>(r.v[4]),
                        static_cast<GLsizei>(r.v[5]), static_cast<GLsizei>(r.v[6]), gl.m_pixelFormat, gl.m_pixelType,
                        bytes.data());
        TVK_CHECK_GL_ERROR("glTexSubImage3D");
    });
}

// ---- Texture2DArray ----

bool Texture2DArray::Create(const Desc& desc, const TextureLevelData* data) {
    const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
    const bool multisample = desc.m_SampleCount > 1;
    const TextureType target = multisample ? TEXTURE_TYPE_2D_MULTISAMPLE_ARRAY : TEXTURE_TYPE_2D_ARRAY;
    ActiveTextureSaveRestore saveRestore(CurrentImmediateContext());
    if (!BeginCreate(desc, target)) return false;
    const GLFormat gl(desc.m_Format);
    const bool compressed = IsCompressedFormat(desc.m_Format);
    const GLsizei w = static_cast<GLsizei>(desc.m_Width), h = static_cast<GLsizei>(desc.m_Height);
    const GLsizei layers = static_cast<GLsizei>(desc.m_ArraySize);
    // Multisample layers take no pixels and have no smaller levels, so `data` is unused and the
    // branch finishes the texture itself, without reaching the level code below.
    if (multisample) {
        TVK_ASSERT(caps.m_MultisampleTextures == true);
        if (caps.m_GLImmutableTextureStorageMultisample) {
            glTexStorage3DMultisample(target, static_cast<GLsizei>(desc.m_SampleCount), gl.m_internalFormat, w, h,
                                      layers, GL_TRUE);
            TVK_CHECK_GL_ERROR("glTexStorage3DMultisample");
        } else {
            glTexImage3DMultisample(target, static_cast<GLsizei>(desc.m_SampleCount), gl.m_internalFormat, w, h,
                                    layers, GL_TRUE);
            TVK_CHECK_GL_ERROR("glTexImage3DMultisample");
        }
        TVK_ASSERT_MSG(m_faceMipLevels == 1, "Multisample textures only support 1 mip level");
        return FinaliseCreate("Texture2DArray", desc);
    }
    const bool immutable = caps.m_GLImmutableTextureStorage;
    if (immutable) {
        const uint32_t storage = gl.m_storageFormat != 0 ? gl.m_storageFormat : gl.m_internalFormat;
        glTexStorage3D(target, static_cast<GLsizei>(m_faceMipLevels), storage, w, h, layers);
        TVK_CHECK_GL_ERROR("glTexStorage3D");
        if (const void* level0 = LevelData(data, 0, desc.m_DataMipLevels)) {
            // Usable in the middle of creation because this class's Update never defers: it
            // uploads before returning, and BeginCreate has already stored the description its
            // checks read. It locks the write mutex itself, so Create must not hold it.
            Update(0, 0, 0, 0, desc.m_Width, desc.m_Height, desc.m_ArraySize, desc.m_Format, level0);
        }
    } else if (compressed) {
        // The declared size covers all layers: a 64 KiB image in 6 layers is declared as 384 KiB.
        // The layers are therefore expected one after another behind the single pointer of the
        // level.
        glCompressedTexImage3D(target, static_cast<GLint>(desc.m_BaseMipLevel), gl.m_internalFormat, w, h, layers, 0,
                               static_cast<GLsizei>(GetImageByteSize(desc.m_Width, desc.m_Height, desc.m_Format, 0) *
                                                    desc.m_ArraySize),
                               LevelData(data, 0, desc.m_DataMipLevels));
        TVK_CHECK_GL_ERROR("glCompressedTexImage3D");
    } else {
        glTexImage3D(target, static_cast<GLint>(desc.m_BaseMipLevel), static_cast<GLint>(gl.m_internalFormat), w, h,
                     layers, 0, gl.m_pixelFormat, gl.m_pixelType, LevelData(data, 0, desc.m_DataMipLevels));
        TVK_CHECK_GL_ERROR("glTexImage3D");
    }
    LoadOrGenerateMips(desc, target, m_faceMipLevels, [&](uint32_t level) {
        // Only width and height are halved. A 64 x 32 array of 8 layers has a level 3 of 8 x 4,
        // still with 8 layers.
        const uint32_t mw = std::max(1u, desc.m_Width >> level), mh = std::max(1u, desc.m_Height >> level);
        const uint32_t mipImageSize = GetImageByteSize(mw, mh, desc.m_Format, 0) * desc.m_ArraySize;
        TVK_ASSERT(mipImageSize > 0);
        const void* levelData = LevelData(data, level, desc.m_DataMipLevels);
        if (immutable) {
            // The storage of this level exists already, so missing data needs no call. In the
            // mutable branches a null pointer still has to be passed on, because that call
            // allocates the level.
            if (levelData != nullptr) Update(level, 0, 0, 0, mw, mh, desc.m_ArraySize, desc.m_Format, levelData);
        } else if (compressed) {
            glCompressedTexImage3D(target, static_cast<GLint>(level), gl.m_internalFormat, static_cast<GLsizei>(mw),
                                   static_cast<GLsizei>(mh), layers, 0, static_cast<GLsizei>(mipImageSize), levelData);
            TVK_CHECK_GL_ERROR("glCompressedTexImage3D");
        } else {
            glTexImage3D(target, static_cast<GLint>(level), static_cast<GLint>(gl.m_internalFormat),
                         static_cast<GLsizei>(mw), static_cast<GLsizei>(mh), layers, 0, gl.m_pixelFormat,
                         gl.m_pixelType, levelData);
            TVK_CHECK_GL_ERROR("glTexImage3D");
        }
    });
    return FinaliseCreate("Texture2DArray", desc);
}

// Goes back to the type the constructor sets, not to an array target; the next Create chooses
// between the layered and the multisample target again.
void Texture2DArray::Destroy() { DestroyAs(TEXTURE_TYPE_2D); }

// Uploads layers z to z + depth - 1 of one level on the calling thread, which needs a context of
// its own. The pixels are read before the call returns, so they are not copied.
void Texture2DArray::Update(uint32_t level, uint32_t x, uint32_t y, uint32_t z, uint32_t width, uint32_t height,
                            uint32_t depth, Format format, const void* data) {
    if (!CanUpdate(data, level, x, y, z, width, height, depth)) return;
    // Taken before the bind and held through the upload. As the save scope is declared later, it
    // restores the binding while the mutex is still held.
    std::unique_lock<std::mutex> lock(m_glWriteMutex, std::defer_lock);
    if (UseGLWriteMutex()) lock.lock();
    ActiveTextureSaveRestore saveRestore(CurrentImmediateContext());
    BindOnUnit0();
    const GLFormat gl(format);
    if (IsCompressedFormat(m_Desc.m_Format)) {
        TVK_ASSERT(x % 4 == 0 && y % 4 == 0);
        // Sizes below 4 are let through because the smallest levels are narrower than one block: a
        // width of 2 counts as 4 and passes, 8 passes, and 6 fails.
        TVK_ASSERT(std::max(width, 4u) % 4 == 0 && std::max(height, 4u) % 4 == 0);
        glCompressedTexSubImage3D(m_type, static_cast<GLint>(level), static_cast<GLint>(x), static_cast<GLint>(y),
                                  static_cast<GLint>(z), static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                                  static_cast<GLsizei>(depth), gl.m_internalFormat,
                                  static_cast<GLsizei>(GetImageByteSize(width, height, format, level) * depth), data);
        TVK_CHECK_GL_ERROR("glCompressedTexSubImage3D");
    } else {
        // Depth formats may be uploaded from memory only where the device says it can load them.
        TVK_ASSERT(GetFormatDepthBits(format) == 0 || RenderDevice::Instance().GetDeviceCaps().m_DepthTextureLoad);
        glTexSubImage3D(m_type, static_cast<GLint>(level), static_cast<GLint>(x), static_cast<GLint>(y),
                        static_cast<GLint>(z), static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                        static_cast<GLsizei>(depth), gl.m_pixelFormat, gl.m_pixelType, data);
        TVK_CHECK_GL_ERROR("glTexSubImage3D");
    }
}

// ---- TextureCube ----

bool TextureCube::Create(const Desc& desc) {
    // A null record for every face: the storage is made and no pixels are uploaded.
    const TextureLevelData* const none[CUBE_FACE_COUNT] = {};
    return Create(desc, none);
}

bool TextureCube::Create(const Desc& desc, const TextureLevelData* const faces[CUBE_FACE_COUNT]) {
    const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
    ActiveTextureSaveRestore saveRestore(CurrentImmediateContext());
    if (!BeginCreate(desc, TEXTURE_TYPE_CUBE)) return false;
    const GLFormat gl(desc.m_Format);
    const bool compressed = IsCompressedFormat(desc.m_Format);
    const bool immutable = caps.m_GLImmutableTextureStorage;
    if (immutable) {
        const uint32_t storage = gl.m_storageFormat != 0 ? gl.m_storageFormat : gl.m_internalFormat;
        // One call on the cube target allocates every level of all the faces, so it stands outside
        // the face loop, and the loop then only uploads.
        glTexStorage2D(GL_TEXTURE_CUBE_MAP, static_cast<GLsizei>(m_faceMipLevels), storage,
                       static_cast<GLsizei>(desc.m_Width), static_cast<GLsizei>(desc.m_Height));
        TVK_CHECK_GL_ERROR("glTexStorage2D");
    }
    for (uint32_t face = 0; face < CUBE_FACE_COUNT; ++face) {
        const TextureLevelData* data = faces != nullptr ? faces[face] : nullptr;
        // The texture is bound to the cube target, but image calls name a single face, so each
        // face needs its own target here.
        const GLenum faceTarget = static_cast<GLenum>(GetCubeMapFace(face));
        uint32_t w = desc.m_Width, h = desc.m_Height;
        // Levels to visit per face. A 5-level texture with 5 data levels gives 5; with 1
        // uncompressed data level it gives 1, and the others are generated after the loop.
        const uint32_t levels = m_faceMipLevels > 1 && (desc.m_DataMipLevels > 1 || compressed) ? desc.m_DataMipLevels : 1;
        for (uint32_t iMip = 0; iMip < levels; ++iMip) {
            const void* levelData = LevelData(data, iMip, desc.m_DataMipLevels);
            const uint32_t mipImageSize = GetImageByteSize(w, h, desc.m_Format, 0);
            TVK_ASSERT(mipImageSize > 0);
            const GLint glLevel = static_cast<GLint>(iMip == 0 ? desc.m_BaseMipLevel : iMip);
            if (immutable) {
                // Takes iMip and the halved size, which pass the region checks because BeginCreate
                // has stored the description and counted the levels.
                if (levelData != nullptr) UpdateOnCurrentThread(face, iMip, 0, 0, w, h, desc.m_Format, levelData);
            } else if (compressed) {
                glCompressedTexImage2D(faceTarget, glLevel, gl.m_internalFormat, static_cast<GLsizei>(w),
                                       static_cast<GLsizei>(h), 0, static_cast<GLsizei>(mipImageSize), levelData);
                TVK_CHECK_GL_ERROR("glCompressedTexImage2D");
            } else {
                glTexImage2D(faceTarget, glLevel, static_cast<GLint>(gl.m_internalFormat), static_cast<GLsizei>(w),
                             static_cast<GLsizei>(h), 0, gl.m_pixelFormat, gl.m_pixelType, levelData);
                TVK_CHECK_GL_ERROR("glTexImage2D");
            }
            // Halved at the end of the pass, so level 0 keeps the full size; the max keeps a side
            // from reaching 0, as in 16 x 4, 8 x 2, 4 x 1, 2 x 1, 1 x 1.
            w = std::max(1u, w >> 1);
            h = std::max(1u, h >> 1);
        }
    }
    // Waits until the face loop is over, because glGenerateMipmap on a cube map needs level 0 of
    // all six faces defined with matching size and format.
    if (m_faceMipLevels > 1 && !(desc.m_DataMipLevels > 1 || compressed)) {
        GenerateMipsOrDisable(TEXTURE_TYPE_CUBE, m_faceMipLevels);
    }
    return FinaliseCreate("TextureCube", desc);
}

void TextureCube::Destroy() { DestroyAs(TEXTURE_TYPE_CUBE); }

void TextureCube::Update(uint32_t face, uint32_t level, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                         Format format, const void* data) {
    // Tested before the pixels are wrapped, so a refused update costs no copy. CanUpdate is given
    // the level and the region only; the caller must keep `face` below CUBE_FACE_COUNT.
    if (!CanUpdate(data, level, x, y, 0, width, height, 1)) return;
    RenderDevice& device = RenderDevice::Instance();
    // The copy is requested only when the device defers; otherwise the command runs inside this
    // call, while the caller's pixels are still there.
    const WrapArrayValueCopy bytes(data, GetImageByteSize(width, height, format, level), device.ShouldDefer());
    TextureCube* self = this;
    struct Region {
        uint32_t face, level, x, y, width, height;
    } r{face, level, x, y, width, height};
    device.RunOnRenderThread([self, r, format, bytes](RenderContext& context) {
        // The liveness test must come first, since `self` may point to a texture deleted after the
        // update was recorded.
        if (!context.IsObjectAlive(self) || !self->IsCreated()) return;
        self->UpdateOnCurrentThread(r.face, r.level, r.x, r.y, r.width, r.height, format, bytes.data());
    });
}

void TextureCube::UpdateOnCurrentThread(uint32_t face, uint32_t level, uint32_t x, uint32_t y, uint32_t width,
                                        uint32_t height, Format format, const void* data) {
    // Create calls this directly, and a deferred update may find the texture recreated with a
    // smaller size, so the checks of Update are not relied on here.
    if (!CanUpdate(data, level, x, y, 0, width, height, 1)) return;
    std::unique_lock<std::mutex> lock(m_glWriteMutex, std::defer_lock);
    if (UseGLWriteMutex()) lock.lock();
    ActiveTextureSaveRestore saveRestore(CurrentImmediateContext());
    BindOnUnit0();
    // The bind uses the texture's cube type while the upload names the face, which is why the
    // target is passed on its own instead of being taken from m_type.
    UploadSubImage2D(uint32_t(GetCubeMapFace(face)), level, x, y, width, height, format,
                     GetImageByteSize(width, height, format, level), data);
}

}  // namespace tvk::render
