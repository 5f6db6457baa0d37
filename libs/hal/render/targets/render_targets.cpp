/*
 * Wraps one OpenGL framebuffer object and the textures attached to it. It keeps two copies of the
 * attachment pointers: a bind changes the caller's copy at once and queues a lambda that later
 * changes the render thread's copy and the framebuffer itself, so a getter answers from the copy
 * of the thread that asks. Creation has to come before binding, because the queued binds assert
 * that the framebuffer exists; the back buffer is the exception and skips the attachment calls.
 * Queued lambdas hold a bare this, so the methods that change attachments call KeepAlive first.
 * The free functions at the end work on whichever framebuffer is bound at that moment. Sets
 * waiting to have their contents discarded sit in one static set behind a mutex.
 */
#include "hal/render/targets/render_targets.h"

#include <GL/glew.h>

#include <cstdio>

#include "core/assert.h"
#include "hal/render/context/context_lost.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/context/render_context_state_cache.h"
#include "hal/render/device/render_device.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/render/textures/texture_2d_array.h"
#include "hal/render/textures/texture_3d.h"
#include "hal/render/textures/texture_cube.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "logger/logger.h"

namespace tvk::render {

const shared_ptr<RenderTargets> RenderTargets::NullRenderTargets;
// Bare pointers shared by all instances. DestroyOnRenderThread erases its own entry, which keeps a
// destroyed set from being followed later by InvalidateAllRenderTargets.
std::set<const RenderTargets*> RenderTargets::m_renderTargetsToInvalidate;
std::mutex RenderTargets::m_renderTargetsToInvalidateMutex;

namespace {

// Indexed by colour slot. Raising MAX_COLOUR_TARGETS without adding entries here would leave zeros
// at the end, and zero is not an attachment point.
const GLenum g_GLFBOAttachmentLut[RenderTargets::MAX_COLOUR_TARGETS] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};

// Also false when there is no device, so the thread-dependent getters then answer from the
// main-thread copy.
bool OnRenderThread() {
    const RenderDevice* device = RenderDevice::InstancePtr();
    return device != nullptr && device->IsRenderThread();
}

// Order counts as well as content, because the position in the list decides the attachment point:
// {a, b} and {b, a} are different lists.
bool SameList(const RenderTargets::TextureList& a, const RenderTargets::TextureList& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// Acts on the framebuffer bound to GL_FRAMEBUFFER, so the caller binds the right one first.
// Texture name 0 detaches, and clearing the stencil point is harmless when nothing was attached
// there.
void DetachDepthStencil(const Texture* depth) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depth->GetType(), 0, 0);
    TVK_CHECK_GL_ERROR("glFramebufferTexture2D");
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, depth->GetType(), 0, 0);
    TVK_CHECK_GL_ERROR("glFramebufferTexture2D");
}

}  // namespace

RenderTargets::RenderTargets() { DisableMarkAsDead(RenderResourceLivenessMethod::KEEP_ALIVE_SHARED_PTR); }

RenderTargets::~RenderTargets() {
    if (!IsBackBuffer()) {
        // KeepAlive does nothing for a set with this flag, so queued work could outlive the
        // object; the back buffer alone is let through.
        TVK_ASSERT((m_flags & NO_KEEP_ALIVE) == 0);
        // While a device exists, a set may die away from the render thread only when it is already
        // empty, since its framebuffer and owned textures have to be released on the render
        // thread.
        TVK_ASSERT(!RenderDevice::InstancePtr() || RenderDevice::Instance().IsRenderThread() ||
                   (!HasColourTargets() && !HasDepthTarget() && m_ownedColourTargetTextures.empty() &&
                    m_pOwnedDepthStencilTargetTexture == nullptr && !IsCreated()));
    }
    Destroy();
}

// The reference is to the live member, not a snapshot. Use it on the thread that asked, as the
// other thread changes its own copy independently.
const RenderTargets::TextureList& RenderTargets::ThreadColourTargets() const {
    return OnRenderThread() ? m_renderThreadColourTargetTextures : m_mainThreadColourTargetTextures;
}

Texture* RenderTargets::ThreadDepthTarget() const {
    return OnRenderThread() ? m_pRenderThreadDepthStencilTargetTexture : m_pMainThreadDepthStencilTargetTexture;
}

// Makes a set with no textures of its own; they are attached later with the Bind methods. The
// flags are stored before scheduling because ScheduleCreateInternal reads them to choose between
// the blocking and the queued path.
bool RenderTargets::Create(const char* name, uint32_t flags) {
    TVK_ASSERT(m_mainThreadColourTargetTextures.empty());
    TVK_ASSERT(!m_pMainThreadDepthStencilTargetTexture);
    TVK_ASSERT((m_flags & IMMUTABLE_RENDER_TARGET) == 0);
    m_flags = flags;
    SetName(name);
    if (IsBackBuffer()) {
        return true;
    }
    return ScheduleCreateInternal();
}

// fatalFormat needs exactly one %s, which receives the name of the set. With the synchronous flag
// a failure frees whatever was made so far and is reported as false; without it the failure is
// fatal.
bool RenderTargets::FailCreation(const char* fatalFormat) {
    if ((m_flags & FORCE_SYNCHRONOUS_ALLOW_CREATION_FAILURE) != 0) {
        Destroy();
        return false;
    }
    TVK_FATAL(fatalFormat, m_name.c_str());
    return false;
}

// Makes a set that owns its textures. The textures are created here on the calling thread, both
// pointer copies are filled, and the framebuffer follows through ScheduleCreateInternal. The
// asserts demand a fresh or destroyed set, because existing attachments would otherwise be mixed
// with the new ones.
bool RenderTargets::Create(const char* name, TextureType type, const Texture::Desc* colourDescs,
                           int numColourTargets, const Texture::Desc& depthStencilDesc, uint32_t flags) {
    TVK_ASSERT(m_mainThreadColourTargetTextures.empty());
    TVK_ASSERT(!m_pMainThreadDepthStencilTargetTexture);
    TVK_ASSERT(!m_pOwnedDepthStencilTargetTexture);
    TVK_ASSERT(m_ownedColourTargetTextures.empty());
    TVK_ASSERT(m_renderThreadColourTargetTextures.empty());
    TVK_ASSERT(!m_pRenderThreadDepthStencilTargetTexture);
    TVK_ASSERT((m_flags & IMMUTABLE_RENDER_TARGET) == 0);
    m_flags = flags;
    SetName(name);
    // Descriptions beyond the limit are ignored without an error, so a caller asking for too many
    // targets gets the first MAX_COLOUR_TARGETS of them.
    const int colourCount = std::min(numColourTargets, static_cast<int>(MAX_COLOUR_TARGETS));
    for (int i = 0; i < colourCount; ++i) {
        char textureName[128];
        // A set named "Shadow" gets "Shadow//ColourTargetTexture0" for its first slot. snprintf
        // cuts the result at 127 characters, so long names stay within the buffer but may lose
        // their index.
        std::snprintf(textureName, sizeof(textureName), "%s//ColourTargetTexture%d", m_name.c_str(), i);
        const Texture::Desc& desc = colourDescs[i];
        // Each description overwrites the size, so the last one handled wins, and a depth target
        // below has the final say. Setting it before creation lets the failure message show the
        // size that was asked for.
        m_width = desc.m_Width;
        m_height = desc.m_Height;
        std::unique_ptr<Texture> texture;
        bool created = false;
        switch (type) {
            case TEXTURE_TYPE_2D:
            case TEXTURE_TYPE_2D_MULTISAMPLE: {
                auto t = std::make_unique<Texture2D>(textureName);
                created = t->Create(desc, nullptr, 0);
                texture = std::move(t);
                break;
            }
            case TEXTURE_TYPE_3D: {
                auto t = std::make_unique<Texture3D>(textureName);
                created = t->Create(desc, nullptr);
                texture = std::move(t);
                break;
            }
            case TEXTURE_TYPE_CUBE: {
                auto t = std::make_unique<TextureCube>(textureName);
                created = t->Create(desc);
                texture = std::move(t);
                break;
            }
            case TEXTURE_TYPE_2D_ARRAY:
            case TEXTURE_TYPE_2D_MULTISAMPLE_ARRAY: {
                auto t = std::make_unique<Texture2DArray>(textureName);
                created = t->Create(desc, nullptr);
                texture = std::move(t);
                break;
            }
            default:
                TVK_ASSERT_ALWAYS("RenderTargetsManager attempting to create an unsupported texture type!");
                break;
        }
        // An unsupported type arrives here with created still false and a null texture, hence the
        // null check. The failed texture is in neither list yet, so FailCreation could not reach
        // it and it is destroyed here.
        if (!created) {
            LOG_WARN("Failed to create colour target %s for %s", textureName, GetInfoString().c_str());
            if (texture) texture->Destroy();
            return FailCreation("RT Colour %s");
        }
        // The raw pointer has to be taken before the move on the next line, which leaves the
        // unique_ptr null.
        m_mainThreadColourTargetTextures.push_back(texture.get());
        m_ownedColourTargetTextures.push_back(std::move(texture));
    }
    // A format with neither depth nor stencil bits is how a caller asks for a colour-only set; the
    // depth pointers then stay null.
    if (GetFormatDepthBits(depthStencilDesc.m_Format) != 0 || GetFormatStencilBits(depthStencilDesc.m_Format) != 0) {
        m_width = depthStencilDesc.m_Width;
        m_height = depthStencilDesc.m_Height;
        char textureName[128];
        std::snprintf(textureName, sizeof(textureName), "%s//DepthStencilTargetTexture", m_name.c_str());
        // The depth target is a Texture2D whatever type the colour targets have.
        auto depth = std::make_unique<Texture2D>(textureName);
        if (!depth->Create(depthStencilDesc, nullptr, 0)) {
            LOG_WARN("Failed to create depth stencil target for %s", GetInfoString().c_str());
            depth->Destroy();
            return FailCreation("RT Depth %s");
        }
        m_pOwnedDepthStencilTargetTexture = std::move(depth);
    }
    m_pMainThreadDepthStencilTargetTexture = m_pOwnedDepthStencilTargetTexture.get();
    // The set is new to the render thread: its copy is set here.
    m_renderThreadColourTargetTextures = m_mainThreadColourTargetTextures;
    m_pRenderThreadDepthStencilTargetTexture = m_pMainThreadDepthStencilTargetTexture;
    // Comes last because CreateInternal attaches from the render-thread copies alone; scheduled
    // any earlier, it could run against empty lists.
    return ScheduleCreateInternal();
}

// The synchronous path returns the real outcome. On the queued path true means only that the work
// was queued, and a later failure ends in TVK_FATAL inside CreateInternal instead of reaching the
// caller.
bool RenderTargets::ScheduleCreateInternal() {
    if ((m_flags & FORCE_SYNCHRONOUS_ALLOW_CREATION_FAILURE) != 0) {
        bool result = false;
        // A pointer to a local is fine here because the call blocks until the lambda has written
        // through it.
        bool* pResult = &result;
        RenderDevice::Instance().RunSynchronouslyOnRenderThread(
            [this, pResult](RenderContext& context) { *pResult = CreateInternal(context); }, true);
        return result;
    }
    KeepAlive();
    RenderDevice::Instance().RunOnRenderThread([this](RenderContext& context) { CreateInternal(context); });
    return true;
}

// Generates the framebuffer name, then attaches the render-thread copies one by one and checks
// completeness after each. The result is false if any of those checks failed, even when a later
// one passed.
bool RenderTargets::CreateInternal(RenderContext& context) {
    TVK_ASSERT(RenderDevice::Instance().IsRenderThread());
    TVK_ASSERT(m_FBO == 0);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    TVK_CHECK_GL_ERROR("glGenFramebuffers");
    m_FBO.store(fbo);
    const bool synchronous = (m_flags & FORCE_SYNCHRONOUS_ALLOW_CREATION_FAILURE) != 0;
    // With no textures the framebuffer is neither bound nor checked: one without attachments
    // counts as incomplete, and an empty set waiting for its first bind would be reported as a
    // failure.
    const bool hasTargets = !m_renderThreadColourTargetTextures.empty() || m_pRenderThreadDepthStencilTargetTexture;
    if (hasTargets) {
        // The synchronous path binds behind the state cache and puts the old binding back below,
        // so the caller's current targets are undisturbed. The queued path goes through the
        // immediate context and has no matching restore.
        if (synchronous) {
            BindFrameBufferWithoutStateCache(context);
        } else {
            context.GetImmediateContext().SetRenderTargets(this);
        }
    }
    bool result = true;
    for (size_t i = 0; i < m_renderThreadColourTargetTextures.size(); ++i) {
        Texture* pTexture = m_renderThreadColourTargetTextures[i];
        TVK_ASSERT(pTexture != nullptr);
        if (pTexture == nullptr) continue;
        if (pTexture->GetDesc().m_Width == 0 || pTexture->GetDesc().m_Height == 0) {
            LOG_WARN("Attempting to create zero-sized render target");
        }
        // Starts at the base level, layer 0 and the +X face; SetTargetMipLayerLevel and
        // SetTargetCubeMapFace move the attachment afterwards.
        AttachColourTargetToFBO(pTexture, static_cast<uint32_t>(i), 0, 0, CUBEFACE_POSITIVE_X);
        // The check stands on the left of && so that it still runs, and logs its status, after an
        // earlier attachment has failed.
        result = IsFBOValid() && result;
    }
    if (Texture* depth = m_pRenderThreadDepthStencilTargetTexture) {
        // The default draw and read buffers name a colour attachment. In a depth-only framebuffer
        // that attachment is missing, which some GL versions report as incomplete, so both are set
        // to none before the check. This state belongs to the framebuffer and stays with it.
        if (m_renderThreadColourTargetTextures.empty()) {
            glDrawBuffer(GL_NONE);
            TVK_CHECK_GL_ERROR("glDrawBuffer");
            glReadBuffer(GL_NONE);
            TVK_CHECK_GL_ERROR("glReadBuffer");
        }
        if (depth->GetDesc().m_Width == 0 || depth->GetDesc().m_Height == 0) {
            LOG_WARN("Attempting to create zero-sized render target");
        }
        AttachDepthStencilToFBO(depth, HasStencilBits(depth->GetDesc().m_Format));
        result = IsFBOValid() && result;
    }
    if (synchronous && hasTargets) {
        RestorePreviousFrameBuffer(context);
    }
    if (!result) {
        LOG_WARN("Failed to create render target %s", GetInfoString().c_str());
        // This already runs on the render thread, so Destroy frees the framebuffer and the owned
        // textures at once, before the waiting caller sees false.
        if (synchronous) {
            Destroy();
        } else {
            TVK_FATAL("RT Create %s", m_name.c_str());
        }
    }
    return result;
}

// Attaches textures that belong to someone else, slot i taking textures[i]. Getters on the calling
// thread see the new list on return, while the framebuffer changes only when the lambda runs. The
// set takes no ownership, so the textures must still exist by then.
bool RenderTargets::BindColourTargetTextures(const TextureList& textures, uint32_t mipLevel, uint32_t layer,
                                             CubeFace face) {
    TVK_ASSERT_MSG(m_ownedColourTargetTextures.empty(),
                   "Setting of external colour target textures only supported when RenderTargets is created without "
                   "ownership of its own");
    TVK_ASSERT_MSG((m_flags & IMMUTABLE_RENDER_TARGET) == 0,
                   "Setting of external colour target textures is not supported on RenderTargets created via "
                   "RenderTargetsManager. Use a standalone RenderTargets object instead.");
    KeepAlive();
    if (SameList(textures, m_mainThreadColourTargetTextures)) {
        return true;
    }
    m_mainThreadColourTargetTextures = textures;
    for (Texture* pTexture : textures) {
        TVK_ASSERT(pTexture != nullptr);
        // Checked against the caller's depth pointer, because the render thread may not have
        // caught up with earlier binds.
        if (pTexture != nullptr && m_pMainThreadDepthStencilTargetTexture != nullptr) {
            TVK_ASSERT_MSG(pTexture->GetDesc().m_Width == m_pMainThreadDepthStencilTargetTexture->GetDesc().m_Width &&
                               pTexture->GetDesc().m_Height ==
                                   m_pMainThreadDepthStencilTargetTexture->GetDesc().m_Height,
                           "Supplied colour texture must have same dimensions as existing depth texture");
        }
    }
    // The caller's list is held by reference and may be gone or changed when the lambda runs, so
    // the lambda carries its own copy.
    const TextureList list = textures;
    RenderDevice::Instance().RunOnRenderThread([this, list, mipLevel, layer, face](RenderContext& context) {
        TVK_ASSERT(m_FBO != 0 || IsBackBuffer());
        TVK_ASSERT_MSG(m_ownedColourTargetTextures.empty(),
                       "Setting of external colour target textures only supported when RenderTargets is created "
                       "without ownership of its own");
        m_renderThreadColourTargetTextures = list;
        for (Texture* pTexture : list) {
            // Liveness is asked first, since IsCreated reads the texture and may do so only while
            // it exists. A single dead or uncreated entry ends the bind before any GL call.
            if (pTexture != nullptr && (!context.IsObjectAlive(pTexture) || !pTexture->IsCreated())) {
                LOG_WARN("Colour texture to be bound to render target was destroyed before deferred binding");
                return;
            }
        }
        if (IsBackBuffer()) return;
        // The attach functions and IsFBOValid act on the bound framebuffer, so this one has to be
        // made current first.
        context.GetImmediateContext().SetRenderTargets(this);
        for (size_t i = 0; i < list.size(); ++i) {
            TVK_ASSERT(list[i] != nullptr);
            if (list[i] == nullptr) continue;
            AttachColourTargetToFBO(list[i], static_cast<uint32_t>(i), mipLevel, layer, face);
            if (!IsFBOValid()) {
                LOG_ERROR("Failed to bind colour target texture %u to FBO %u", list[i]->GetNativeTextureId(),
                          m_FBO.load());
            }
        }
    });
    return true;
}

bool RenderTargets::BindColourTargetTexture(Texture* texture, uint32_t mipLevel, uint32_t layer, CubeFace face) {
    TextureList list;
    // A null texture gives an empty list rather than a list holding null, which the bind would
    // assert on. A real texture goes to slot 0.
    if (texture != nullptr) list.push_back(texture);
    BindColourTargetTextures(list, mipLevel, layer, face);
    return true;
}

// The depth counterpart of BindColourTargetTextures, with the same split: the caller's pointer
// changes now, the framebuffer later. The texture stays owned by others, and a set that made its
// own depth target may not use this.
bool RenderTargets::BindDepthStencilTargetTexture(Texture* pDepthStencilTargetTexture) {
    TVK_ASSERT(pDepthStencilTargetTexture != nullptr);
    TVK_ASSERT_MSG(!m_pOwnedDepthStencilTargetTexture,
                   "Setting of external depth resources only supported when RenderTargets is created will no depth "
                   "resources");
    // Slot 0 alone stands for the size of the colour targets here.
    if (!m_mainThreadColourTargetTextures.empty() && m_mainThreadColourTargetTextures[0] != nullptr &&
        pDepthStencilTargetTexture != nullptr) {
        const Texture::Desc& colour = m_mainThreadColourTargetTextures[0]->GetDesc();
        TVK_ASSERT_MSG(colour.m_Width == pDepthStencilTargetTexture->GetDesc().m_Width &&
                           colour.m_Height == pDepthStencilTargetTexture->GetDesc().m_Height,
                       "Supplied depth texture must have same dimensions as existing colour texture");
    }
    TVK_ASSERT_MSG((m_flags & IMMUTABLE_RENDER_TARGET) == 0,
                   "Setting of external depth resources is not supported on RenderTargets created via "
                   "RenderTargetsManager. Use a standalone RenderTargets object instead.");
    KeepAlive();
    // Binding the same texture again queues nothing, so repeating the call every frame costs no
    // render-thread work.
    if (pDepthStencilTargetTexture == m_pMainThreadDepthStencilTargetTexture) {
        return true;
    }
    m_pMainThreadDepthStencilTargetTexture = pDepthStencilTargetTexture;
    Texture* texture = pDepthStencilTargetTexture;
    RenderDevice::Instance().RunOnRenderThread([this, texture](RenderContext& context) {
        TVK_ASSERT(m_FBO != 0 || IsBackBuffer());
        TVK_ASSERT_MSG(!m_pOwnedDepthStencilTargetTexture,
                       "Setting of external depth resources only supported when RenderTargets is created will no "
                       "depth resources");
        m_pRenderThreadDepthStencilTargetTexture = texture;
        // The order matters: null, then liveness, then IsCreated, because the last one reads the
        // texture itself.
        if (texture == nullptr || !context.IsObjectAlive(texture) || !texture->IsCreated()) {
            LOG_WARN("Depth texture to be bound to render target was destroyed before deferred binding");
            return;
        }
        if (IsBackBuffer()) return;
        context.GetImmediateContext().SetRenderTargets(this);
        // The stencil point is filled only if the format has stencil bits; a depth-only texture
        // attached there would make the framebuffer incomplete.
        AttachDepthStencilToFBO(texture, HasStencilBits(texture->GetDesc().m_Format));
        if (!IsFBOValid()) {
            LOG_ERROR("Failed to bind depth texture %u to FBO %u", texture->GetNativeTextureId(), m_FBO.load());
        }
    });
    return true;
}

// Borrows the depth target of another set, which keeps owning it. The getter reads that set's copy
// for the calling thread and also calls its KeepAlive.
bool RenderTargets::BindDepthStencilTargetTexture(const RenderTargets* pDepthStencilRT) {
    TVK_ASSERT(pDepthStencilRT);
    if (pDepthStencilRT == nullptr) return false;
    BindDepthStencilTargetTexture(pDepthStencilRT->GetDepthStencilTargetTexture());
    return true;
}

// The caller's pointer is null on return. An owned depth texture lives until the lambda has run
// and is then freed on the render thread.
void RenderTargets::UnbindDepthStencilTargetTexture() {
    KeepAlive();
    m_pMainThreadDepthStencilTargetTexture = nullptr;
    RenderDevice::Instance().RunOnRenderThread([this](RenderContext& context) {
        if (!IsBackBuffer()) context.GetImmediateContext().SetRenderTargets(this);
        if (Texture* depth = m_pRenderThreadDepthStencilTargetTexture) {
            if (context.IsObjectAlive(depth)) {
                // Detached before the reset below, so that an owned texture is not deleted while
                // the framebuffer still refers to it.
                if (!IsBackBuffer()) DetachDepthStencil(depth);
                m_pRenderThreadDepthStencilTargetTexture = nullptr;
                m_pOwnedDepthStencilTargetTexture.reset();
            }
        }
    });
}

// Drops the colour and depth targets, owned ones included, but keeps the framebuffer itself, so
// new textures can be bound to the same set afterwards.
void RenderTargets::Unbind() {
    KeepAlive();
    m_mainThreadColourTargetTextures.clear();
    m_pMainThreadDepthStencilTargetTexture = nullptr;
    RenderDevice::Instance().RunOnRenderThread([this](RenderContext& context) {
        // The back buffer, or a set whose framebuffer does not exist, has nothing to detach; its
        // lists are still cleared below.
        const bool framebuffer = !IsBackBuffer() && m_FBO != 0;
        if (framebuffer) context.GetImmediateContext().SetRenderTargets(this);
        for (size_t i = 0; i < m_renderThreadColourTargetTextures.size(); ++i) {
            const Texture* texture = m_renderThreadColourTargetTextures[i];
            // A dead texture is skipped because the switch below would have to read its type.
            if (texture == nullptr || !context.IsObjectAlive(texture) || !framebuffer) continue;
            const GLenum attachment = g_GLFBOAttachmentLut[i];
            // Name 0 detaches in every case; the type decides which entry point and target are
            // passed. For a cube map, naming the +X face clears the slot whichever face was
            // attached.
            switch (texture->GetType()) {
                case TEXTURE_TYPE_2D:
                case TEXTURE_TYPE_2D_MULTISAMPLE:
                    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, texture->GetType(), 0, 0);
                    TVK_CHECK_GL_ERROR("glFramebufferTexture2D");
                    break;
                case TEXTURE_TYPE_CUBE:
                    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, 0);
                    TVK_CHECK_GL_ERROR("glFramebufferTexture2D");
                    break;
                case TEXTURE_TYPE_3D:
                case TEXTURE_TYPE_2D_ARRAY:
                case TEXTURE_TYPE_2D_MULTISAMPLE_ARRAY:
                    glFramebufferTexture3D(GL_FRAMEBUFFER, attachment, texture->GetType(), 0, 0, 0);
                    TVK_CHECK_GL_ERROR("glFramebufferTexture3D");
                    break;
                default:
                    break;
            }
        }
        // Cleared after the loop that reads it. The owned textures go last of all, once the
        // framebuffer no longer refers to them.
        m_renderThreadColourTargetTextures.clear();
        m_ownedColourTargetTextures.clear();
        if (Texture* depth = m_pRenderThreadDepthStencilTargetTexture; depth != nullptr && context.IsObjectAlive(depth)) {
            if (framebuffer) DetachDepthStencil(depth);
            m_pRenderThreadDepthStencilTargetTexture = nullptr;
            m_pOwnedDepthStencilTargetTexture.reset();
        }
    });
}

// Chooses which colour attachment each shader output writes to: output i goes to attachment
// indices[i]. With {1, 0} output 0 lands in attachment 1 and output 1 in attachment 0. A count of
// 0 turns colour writes off.
void RenderTargets::SetEnabledRenderTargets(uint32_t count, const uint64_t* indices) {
    TVK_ASSERT(count <= MAX_COLOUR_TARGETS);
    count = std::min<uint32_t>(count, MAX_COLOUR_TARGETS);
    bool changed = count != m_enabledRenderTargets.size();
    // Stopping once changed is set also keeps the loop from reading past m_enabledRenderTargets
    // when the counts differ.
    for (uint32_t i = 0; i < count && !changed; ++i) {
        changed = m_enabledRenderTargets[i] != indices[i];
    }
    if (!changed) return;
    m_enabledRenderTargets.clear();
    for (uint32_t i = 0; i < count; ++i) m_enabledRenderTargets.push_back(indices[i]);
    KeepAlive();
    // The array is captured by value, so the caller's indices need not outlive this call.
    uint64_t copy[MAX_COLOUR_TARGETS] = {};
    for (uint32_t i = 0; i < count; ++i) copy[i] = indices[i];
    RenderDevice::Instance().RunOnRenderThread([this, count, copy](RenderContext& context) {
        // Draw buffers are stored in the framebuffer object, so it is enough to bind it briefly,
        // set them and restore the old binding; the current targets stay as they were.
        BindFrameBufferWithoutStateCache(context);
        GLenum buffers[MAX_COLOUR_TARGETS] = {};
        for (uint32_t i = 0; i < count; ++i) {
            // glDrawBuffers rejects a list that names one attachment twice. For {0, 0} the assert
            // fires at i = 1, j = 0 and shows the repeated index.
            for (uint32_t j = 0; j < i; ++j) {
                TVK_ASSERT_MSG(copy[j] != copy[i], "Attempted to attach the same texture index %d to multiple draw buffers.",
                               static_cast<int>(copy[i]));
            }
            buffers[i] = static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + copy[i]);
        }
        glDrawBuffers(static_cast<GLsizei>(count), buffers);
        TVK_CHECK_GL_ERROR("glDrawBuffers");
        RestorePreviousFrameBuffer(context);
    });
}

// Points colour slot 0 at another face of the cube map already bound there, always at level 0. The
// face is remembered on the calling thread at once; the attachment follows on the render thread.
void RenderTargets::SetTargetCubeMapFace(uint32_t iColourTarget, CubeFace face) {
    TVK_ASSERT(iColourTarget == 0);
    m_targetCubeMapFace = face;
    KeepAlive();
    RenderDevice::Instance().RunOnRenderThread([this, iColourTarget, face](RenderContext& context) {
        TVK_ASSERT(m_FBO);
        TVK_ASSERT(iColourTarget == 0);
        Texture* texture = iColourTarget < m_renderThreadColourTargetTextures.size()
                               ? m_renderThreadColourTargetTextures[iColourTarget]
                               : nullptr;
        TVK_ASSERT(texture && texture->GetType() == TEXTURE_TYPE_CUBE);
        if (texture != nullptr && texture->IsCreated()) {
            context.GetImmediateContext().SetRenderTargets(this);
            // The face is passed straight on as the GL target, so the CubeFace values have to
            // equal GL's cube face targets.
            glFramebufferTexture2D(GL_FRAMEBUFFER, g_GLFBOAttachmentLut[iColourTarget], static_cast<GLenum>(face),
                                   texture->GetNativeTextureId(), 0);
            TVK_CHECK_GL_ERROR("glFramebufferTexture2D");
            TVK_ASSERT(IsFBOValid());
        } else {
            LOG_WARN("Attempted to bind invalid texture to cube map face");
        }
    });
}

// Moves colour slot 0 to another level or layer of the texture it already has. For a 2D array,
// level 1 and layer 3 attach exactly that slice; for a plain 2D texture the layer is ignored. Cube
// maps are turned away, as they go through SetTargetCubeMapFace.
void RenderTargets::SetTargetMipLayerLevel(uint32_t iColourTarget, uint32_t mipLevel, uint32_t layer) {
    KeepAlive();
    RenderDevice::Instance().RunOnRenderThread([this, iColourTarget, mipLevel, layer](RenderContext& context) {
        TVK_ASSERT(m_FBO);
        TVK_ASSERT(iColourTarget == 0);
        Texture* texture = iColourTarget < m_renderThreadColourTargetTextures.size()
                               ? m_renderThreadColourTargetTextures[iColourTarget]
                               : nullptr;
        TVK_ASSERT(texture && texture->GetType() != TEXTURE_TYPE_CUBE);
        if (texture == nullptr || texture->GetType() == TEXTURE_TYPE_CUBE) return;
        TVK_ASSERT(texture->IsCreated());
        context.GetImmediateContext().SetRenderTargets(this);
        // No face is needed because cube maps returned above; AttachColourTargetToFBO asserts on
        // the unknown face only for a cube map.
        AttachColourTargetToFBO(texture, iColourTarget, mipLevel, layer, CUBEFACE_UNKNOWN);
    });
}

// Tells the driver that the current contents need not be kept, so they are undefined until drawn
// again. Nothing happens if the framebuffer is gone, a texture is dead or the device lacks the
// matching capability.
void RenderTargets::Invalidate() const {
    const RenderTargets* self = this;
    RenderDevice::Instance().RunOnRenderThread([self](RenderContext& context) {
        if (self->m_FBO == 0 || !self->CheckTexturesAlive(context)) return;
        const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
        RenderContextStateCache& cache = context.GetImmediateContext().GetStateCache();
        // glInvalidateFramebuffer needs the framebuffer bound. If the cache says it is, its
        // attachments are discarded through it; otherwise the textures are discarded one by one,
        // which avoids a bind just for this.
        if (cache.m_RenderTargetsFBO == self->m_FBO) {
            cache.ValidateBoundFBO();
            if (caps.m_GLInvalidateFrameBuffer) {
                const GLenum colour = GL_COLOR_ATTACHMENT0, depth = GL_DEPTH_ATTACHMENT, stencil = GL_STENCIL_ATTACHMENT;
                if (self->HasColourTargets()) {
                    glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &colour);
                    TVK_CHECK_GL_ERROR("glInvalidateFramebuffer");
                }
                if (self->HasDepthTarget()) {
                    glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
                    TVK_CHECK_GL_ERROR("glInvalidateFramebuffer");
                }
                if (self->HasStencilTarget()) {
                    glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &stencil);
                    TVK_CHECK_GL_ERROR("glInvalidateFramebuffer");
                }
            }
        } else if (caps.m_GLInvalidateSubData) {
            for (Texture* texture : self->m_renderThreadColourTargetTextures) {
                if (texture != nullptr && texture->IsCreated()) texture->Invalidate();
            }
            // An external depth texture is left alone on this path, since another set may still
            // need its contents.
            if (self->m_pOwnedDepthStencilTargetTexture && self->m_pOwnedDepthStencilTargetTexture->IsCreated()) {
                self->m_pOwnedDepthStencilTargetTexture->Invalidate();
            }
        }
    });
}

// Releases the framebuffer before the textures attached to it. Destroy also calls this directly
// when there is no device or no primary context, so it cannot rely on either.
void RenderTargets::DestroyOnRenderThread() {
    ReleaseNativeResources();
    m_pRenderThreadDepthStencilTargetTexture = nullptr;
    m_pOwnedDepthStencilTargetTexture.reset();
    m_ownedColourTargetTextures.clear();
    m_renderThreadColourTargetTextures.clear();
    std::lock_guard<std::mutex> lock(m_renderTargetsToInvalidateMutex);
    // Without this the static set would keep a pointer to a destroyed object, and the next
    // InvalidateAllRenderTargets would follow it.
    m_renderTargetsToInvalidate.erase(this);
}

// Can be called again without harm: the lists are then empty and ReleaseNativeResources returns on
// a zero name. The work is done at once on the render thread, or when no device or primary context
// exists to queue it on; otherwise it is queued.
void RenderTargets::Destroy() {
    RenderDevice* device = RenderDevice::InstancePtr();
    if (device == nullptr || device->IsRenderThread() || device->GetPrimaryRenderContext() == nullptr) {
        DestroyOnRenderThread();
        m_mainThreadColourTargetTextures.clear();
        m_pMainThreadDepthStencilTargetTexture = nullptr;
        return;
    }
    // Needed before queueing because a caller may drop its last reference straight afterwards, as
    // SafeReset does.
    KeepAlive();
    m_pMainThreadDepthStencilTargetTexture = nullptr;
    m_mainThreadColourTargetTextures.clear();
    device->RunOnRenderThread([this](RenderContext&) { DestroyOnRenderThread(); });
}

// The answer depends on the calling thread: right after a bind the caller's thread can say true
// while the render thread still says false.
bool RenderTargets::HasColourTargets() const {
    const TextureList& colourTargets = ThreadColourTargets();
    TVK_ASSERT(colourTargets.empty() || colourTargets[0]->IsCreated());
    return !colourTargets.empty();
}

bool RenderTargets::HasDepthTarget() const {
    const Texture* depthTexture = ThreadDepthTarget();
    TVK_ASSERT(!depthTexture || depthTexture->IsCreated());
    return depthTexture != nullptr;
}

bool RenderTargets::HasStencilTarget() const {
    const Texture* depthTexture = ThreadDepthTarget();
    TVK_ASSERT(!depthTexture || depthTexture->IsCreated());
    return depthTexture != nullptr && HasStencilBits(depthTexture->GetDesc().m_Format);
}

// KeepAlive is called because the caller is expected to go on using the set; the reference points
// into this object.
const RenderTargets::TextureList& RenderTargets::GetColourTargetTextures() const {
    KeepAlive();
    return ThreadColourTargets();
}

Texture* RenderTargets::GetDepthStencilTargetTexture() const {
    KeepAlive();
    return ThreadDepthTarget();
}

// Away from the render thread the question makes sense only for a synchronous set. For others the
// framebuffer name appears when the queued CreateInternal runs, so the answer would depend on
// timing.
bool RenderTargets::IsCreated() const {
    TVK_ASSERT((m_flags & FORCE_SYNCHRONOUS_ALLOW_CREATION_FAILURE) == FORCE_SYNCHRONOUS_ALLOW_CREATION_FAILURE ||
               RenderDevice::Instance().IsRenderThread());
    return IsBackBuffer() || m_FBO != 0;
}

uint32_t RenderTargets::GetNativeFBOId() const {
    TVK_ASSERT((m_flags & FORCE_SYNCHRONOUS_ALLOW_CREATION_FAILURE) == FORCE_SYNCHRONOUS_ALLOW_CREATION_FAILURE ||
               RenderDevice::Instance().IsRenderThread());
    TVK_ASSERT_MSG(IsBackBuffer() || m_FBO != 0, "Dead render target bound (%s)", GetInfoString().c_str());
    KeepAlive();
    return m_FBO;
}

// Meant for log lines: the address is cut to 32 bits and the text to 255 characters, so neither
// identifies a set with certainty.
std::string RenderTargets::GetInfoString() const {
    char text[256];
    std::snprintf(text, sizeof(text), "%x %s (%i x %i) (FBO %i)",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), m_name.empty() ? "?" : m_name.c_str(),
                  static_cast<int>(m_width), static_cast<int>(m_height), static_cast<int>(m_FBO.load()));
    return text;
}

// True for a set without textures. Liveness is tested before IsCreated for each pointer, as these
// are bare pointers to textures that others may have destroyed.
bool RenderTargets::CheckTexturesAlive(const RenderContext& context) const {
    TVK_ASSERT(RenderDevice::Instance().IsRenderThread());
    if (!m_renderThreadColourTargetTextures.empty()) {
        for (const Texture* texture : m_renderThreadColourTargetTextures) {
            if (texture == nullptr || !context.IsObjectAlive(texture) || !texture->IsCreated()) return false;
        }
    }
    if (const Texture* depth = m_pRenderThreadDepthStencilTargetTexture) {
        if (!context.IsObjectAlive(depth) || !depth->IsCreated()) return false;
    }
    return true;
}

// Binds without telling the state cache, so the cache goes on naming the previous framebuffer.
// That is what RestorePreviousFrameBuffer relies on; each use has to be followed by it, or later
// code would trust a wrong cache.
void RenderTargets::BindFrameBufferWithoutStateCache(RenderContext& context) const {
    TVK_ASSERT(m_FBO != 0);
    TVK_ASSERT(context.IsContextThread());
    if (context.GetImmediateContext().GetStateCache().m_RenderTargetsFBO != m_FBO) {
        glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);
        TVK_CHECK_GL_ERROR("glBindFramebuffer");
    }
}

// Undoes BindFrameBufferWithoutStateCache. With 4 in the cache and 7 as this framebuffer, the
// first call binds 7 and this one binds 4 again; with 7 in the cache both calls leave GL alone.
void RenderTargets::RestorePreviousFrameBuffer(RenderContext& context) const {
    TVK_ASSERT(context.IsContextThread());
    const uint32_t cached = context.GetImmediateContext().GetStateCache().m_RenderTargetsFBO;
    if (cached == m_FBO && m_FBO != 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, cached);
    TVK_CHECK_GL_ERROR("glBindFramebuffer");
}

void RenderTargets::ReleaseNativeResources() {
    if (m_FBO == 0) return;
    TVK_ASSERT(RenderDevice::Instance().IsRenderThread());
    // After a lost context the name means nothing, so it is forgotten without any GL call.
    if (IsGLContextLost()) {
        m_FBO = 0;
        return;
    }
    if (glIsFramebuffer(m_FBO) != GL_TRUE) return;
    if (RenderContext* primary = RenderDevice::Instance().GetPrimaryRenderContext()) {
        ImmediateRenderContext& immediate = primary->GetImmediateContext();
        const RenderTargets* backBuffer = immediate.GetBackBuffer();
        // Deleting the bound framebuffer makes GL fall back to framebuffer 0 while the cache still
        // holds the old name. GL may hand that name out again, and the new framebuffer would then
        // be taken for bound already. Switching to the back buffer first keeps cache and GL in
        // step.
        if (immediate.GetStateCache().m_RenderTargetsFBO == m_FBO && backBuffer != nullptr &&
            m_FBO != backBuffer->GetNativeFBOIdUnchecked()) {
            primary->SetRenderTargets(backBuffer);
        }
    }
    // Zeroes the member in the same step that reads the name, so m_FBO does not name a deleted
    // framebuffer and a second release returns early.
    const GLuint fbo = m_FBO.exchange(0);
    glDeleteFramebuffers(1, &fbo);
    TVK_CHECK_GL_ERROR("glDeleteFramebuffers");
}

// Hands the device a shared pointer to this set so that lambdas holding a bare this find it alive.
// It does nothing on the render thread, for sets flagged NO_KEEP_ALIVE or without a device.
// Otherwise the set has to be owned by a shared_ptr, as shared_from_this requires.
void RenderTargets::KeepAlive() const {
    if ((m_flags & NO_KEEP_ALIVE) != 0 || OnRenderThread()) return;
    RenderDevice* device = RenderDevice::InstancePtr();
    if (device == nullptr) return;
    shared_ptr<const RenderTargets> sharedThis = shared_from_this();
    TVK_ASSERT(sharedThis);
    if (sharedThis) device->KeepAliveSharedPtr(sharedThis, OWNER_THREAD_RENDER);
}

// Only records the numbers. The back buffer has no texture descriptions here to take its size
// from, so its size has to be given.
void RenderTargets::SetBackBufferSize(uint32_t width, uint32_t height) {
    TVK_ASSERT(IsBackBuffer());
    m_width = width;
    m_height = height;
}

// Destroys the contents even if others still hold the set, then drops this reference. A null
// pointer is accepted.
void RenderTargets::SafeReset(shared_ptr<RenderTargets>& renderTargets) {
    if (renderTargets) renderTargets->Destroy();
    renderTargets.reset();
}

// Marks the set for the next InvalidateAllRenderTargets. Marking it twice has no further effect,
// because the container is a set.
void RenderTargets::SetNeedsInvalidated() const {
    if ((m_flags & NO_INVALIDATE) != 0) return;
    std::lock_guard<std::mutex> lock(m_renderTargetsToInvalidateMutex);
    m_renderTargetsToInvalidate.insert(this);
}

void RenderTargets::InvalidateAllRenderTargets() {
    RenderDevice* device = RenderDevice::InstancePtr();
    // Leaves the queue as it is when there is no primary context, so the marked sets wait for a
    // later call.
    if (device == nullptr || device->GetPrimaryRenderContext() == nullptr) return;
    TVK_ASSERT(device->IsRenderThread());
    // Held through the whole loop, and std::mutex is not recursive: nothing reached from
    // Invalidate may mark, query or destroy a render target, or this thread would lock itself out.
    std::lock_guard<std::mutex> lock(m_renderTargetsToInvalidateMutex);
    for (const RenderTargets* target : m_renderTargetsToInvalidate) {
        if (target != nullptr && target->m_FBO != 0) target->Invalidate();
    }
    m_renderTargetsToInvalidate.clear();
}

bool RenderTargets::IsQueuedForInvalidation() const {
    std::lock_guard<std::mutex> lock(m_renderTargetsToInvalidateMutex);
    return m_renderTargetsToInvalidate.count(this) != 0;
}

// Attaches to the framebuffer bound at the time of the call, so the caller binds first. The layer
// matters for 3D and array textures and the face for cube maps; other types ignore them.
void AttachColourTargetToFBO(const Texture* pTexture, uint32_t index, uint32_t targetMipLevel, uint32_t layer,
                             CubeFace targetCubeMapFace) {
    TVK_ASSERT(pTexture);
    TVK_ASSERT(pTexture->IsCreated());
    TVK_ASSERT(RenderDevice::Instance().IsRenderThread());
    if (pTexture == nullptr || index >= RenderTargets::MAX_COLOUR_TARGETS) return;
    const GLenum attachment = g_GLFBOAttachmentLut[index];
    const TextureType type = pTexture->GetType();
    // Multisampled textures have a single level, so another level is asserted on and then forced
    // to 0.
    if (type == TEXTURE_TYPE_2D_MULTISAMPLE || type == TEXTURE_TYPE_2D_MULTISAMPLE_ARRAY) {
        TVK_ASSERT(targetMipLevel == 0);
        targetMipLevel = 0;
    }
    const GLuint name = pTexture->GetNativeTextureId();
    switch (type) {
        case TEXTURE_TYPE_2D:
        case TEXTURE_TYPE_RECTANGLE:
        case TEXTURE_TYPE_2D_MULTISAMPLE:
            // The type is passed as the GL target, so the TextureType values have to equal GL's
            // texture targets.
            glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, type, name, static_cast<GLint>(targetMipLevel));
            TVK_CHECK_GL_ERROR("glFramebufferTexture2D");
            break;
        case TEXTURE_TYPE_3D:
            glFramebufferTexture3D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_3D, name, static_cast<GLint>(targetMipLevel),
                                   static_cast<GLint>(layer));
            TVK_CHECK_GL_ERROR("glFramebufferTexture3D");
            break;
        case TEXTURE_TYPE_CUBE:
            TVK_ASSERT(targetCubeMapFace != CubeFace::CUBEFACE_UNKNOWN);
            glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, static_cast<GLenum>(targetCubeMapFace), name,
                                   static_cast<GLint>(targetMipLevel));
            TVK_CHECK_GL_ERROR("glFramebufferTexture2D");
            break;
        case TEXTURE_TYPE_2D_ARRAY:
        case TEXTURE_TYPE_2D_MULTISAMPLE_ARRAY:
            // This call takes no texture target, which is why plain and multisampled arrays can
            // share it.
            glFramebufferTextureLayer(GL_FRAMEBUFFER, attachment, name, static_cast<GLint>(targetMipLevel),
                                      static_cast<GLint>(layer));
            TVK_CHECK_GL_ERROR("glFramebufferTextureLayer");
            break;
        case TEXTURE_TYPE_RENDERBUFFER:
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, name);
            TVK_CHECK_GL_ERROR("glFramebufferRenderbuffer");
            break;
        default:
            TVK_ASSERT_ALWAYS("Unknown colour target kind %d", static_cast<int>(type));
            break;
    }
}

// Attaches level 0 to the framebuffer bound at the time of the call. Pass withStencil only for a
// format with stencil bits; the same texture then fills both points through two calls.
void AttachDepthStencilToFBO(const Texture* pDepthStencilTargetTexture, bool withStencil) {
    TVK_ASSERT(pDepthStencilTargetTexture);
    TVK_ASSERT(pDepthStencilTargetTexture->IsCreated());
    TVK_ASSERT(RenderDevice::Instance().IsRenderThread());
    if (pDepthStencilTargetTexture == nullptr) return;
    const GLuint name = pDepthStencilTargetTexture->GetNativeTextureId();
    if (pDepthStencilTargetTexture->GetType() == TEXTURE_TYPE_RENDERBUFFER) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, name);
        TVK_CHECK_GL_ERROR("glFramebufferRenderbuffer");
        if (withStencil) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, name);
            TVK_CHECK_GL_ERROR("glFramebufferRenderbuffer");
        }
        return;
    }
    const GLenum kind = pDepthStencilTargetTexture->GetType();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, kind, name, 0);
    TVK_CHECK_GL_ERROR("glFramebufferTexture2D");
    if (withStencil) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, kind, name, 0);
        TVK_CHECK_GL_ERROR("glFramebufferTexture2D");
    }
}

// Judges the framebuffer bound to GL_FRAMEBUFFER, whichever it is, so it belongs right after an
// attach. A status missing from the switch is still logged as a number.
bool IsFBOValid() {
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    TVK_CHECK_GL_ERROR("glCheckFramebufferStatus");
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    LOG_WARN("FBO is incomplete with status: %u", status);
    const char* name = nullptr;
    switch (status) {
        case GL_FRAMEBUFFER_UNDEFINED: name = "\tGL_FRAMEBUFFER_UNDEFINED"; break;
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: name = "\tGL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT"; break;
        case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: name = "\tGL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT"; break;
        case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER: name = "\tGL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER"; break;
        case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER: name = "\tGL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER"; break;
        case GL_FRAMEBUFFER_UNSUPPORTED: name = "\tGL_FRAMEBUFFER_UNSUPPORTED"; break;
        case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: name = "\tGL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE"; break;
        case GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS: name = "\tGL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS"; break;
        default: break;
    }
    if (name != nullptr) LOG_WARN("%s", name);
    return false;
}

}  // namespace tvk::render
