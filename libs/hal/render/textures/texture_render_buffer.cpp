/*
 * Allocates an OpenGL renderbuffer, or stands in for a buffer the window owns, behind the common
 * texture interface. m_GLTexture carries the distinction: 0 means nothing is held,
 * NATIVE_BACKBUFFER_RENDERBUFFER_ID marks a window buffer, and otherwise it is a name from
 * glGenRenderbuffers. Create fills m_Desc from the caller's description, while
 * BindNativeBackBuffer reads the format from the framebuffer bound for drawing and leaves the size
 * to SetNativeBackBufferSize. Both need a current context, and Create leaves its renderbuffer
 * bound.
 */
#include "hal/render/textures/texture_render_buffer.h"

#include <GL/glew.h>

#include "core/assert.h"
#include "hal/render/device/render_device.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "logger/logger.h"

namespace tvk::render {

namespace {

// One parameter of an attachment of the bound draw framebuffer.
GLint DrawAttachmentParameter(GLenum attachment, GLenum name, const char* label) {
    // OpenGL leaves the output untouched when it rejects a query, so a failed one reads as 0.
    GLint value = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, name, &value);
    TVK_CHECK_GL_ERROR("%s", label);
    return value;
}

}  // namespace

// Destroy() returns early for a window buffer and keeps the marker id, so the id is cleared here,
// before the base destructor can take it for a real renderbuffer name.
TextureRenderBuffer::~TextureRenderBuffer() {
    Destroy();
    if (IsNativeBackBuffer()) {
        m_GLTexture = 0;
    }
}

bool TextureRenderBuffer::Create(const Desc& desc) {
    TVK_ASSERT_MSG(!m_GLTexture, "Call Destroy() before calling Create() again");
    // Overwriting a held id would lose the only handle to that renderbuffer.
    if (m_GLTexture != 0) return false;
    glGenRenderbuffers(1, &m_GLTexture);
    TVK_CHECK_GL_ERROR("glGenRenderbuffers");
    // Generating only reserves a name; the first bind makes the object. Without it
    // glIsRenderbuffer, asked at the end of Create, would answer false.
    glBindRenderbuffer(GL_RENDERBUFFER, m_GLTexture);
    TVK_CHECK_GL_ERROR("glBindRenderbuffer");
    m_type = TEXTURE_TYPE_RENDERBUFFER;
    const GLFormat gl(desc.m_Format);
    // A zero width or height still yields a renderbuffer, but one with no storage and, further
    // down, no memory entry.
    if (desc.m_Width != 0 && desc.m_Height != 0) {
        // Sample counts 0 and 1 both take the plain storage call; 4 asks for four samples.
        if (desc.m_SampleCount > 1) {
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(desc.m_SampleCount),
                                             gl.m_internalFormat, static_cast<GLsizei>(desc.m_Width),
                                             static_cast<GLsizei>(desc.m_Height));
            TVK_CHECK_GL_ERROR("glRenderbufferStorageMultisample");
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, gl.m_internalFormat, static_cast<GLsizei>(desc.m_Width),
                                  static_cast<GLsizei>(desc.m_Height));
            TVK_CHECK_GL_ERROR("glRenderbufferStorage");
        }
    }
    m_Desc = desc;
    // Replaces whatever access the caller's description asked for.
    m_Desc.m_GPUAccess = GL_WRITE_ONLY;
    m_faceMipLevels = 1;
    if (desc.m_Width != 0 && desc.m_Height != 0) {
        m_memoryEntry.Register("TextureRenderBuffer", GetImageByteSize(desc.m_Width, desc.m_Height, desc.m_Format, 0));
    }
    EnableMarkAsDead();
    UndoMarkAsDead();
    // True means the driver knows the object; errors from the storage calls are reported by the
    // checks above.
    return IsCreatedNative();
}

// Makes no GL object. The window's framebuffer must be bound for drawing, because the format is
// read from it. Rebinding over an earlier window buffer is allowed, and the answer is true even if
// the format comes out as FORMAT_UNKNOWN.
bool TextureRenderBuffer::BindNativeBackBuffer(uint32_t attachment) {
    TVK_ASSERT_MSG(!m_GLTexture || m_GLTexture == NATIVE_BACKBUFFER_RENDERBUFFER_ID,
                   "Call Destroy() before calling Create() again");
    m_GLTexture = NATIVE_BACKBUFFER_RENDERBUFFER_ID;
    m_type = TEXTURE_TYPE_RENDERBUFFER;
    // Defaults go in first, so that the format and access set next survive.
    m_Desc.SetToDefault();
    m_Desc.m_Format = GetBackBufferFormat(attachment);
    m_Desc.m_GPUAccess = GL_WRITE_ONLY;
    m_faceMipLevels = 1;
    DisableMarkAsDead(RenderResourceLivenessMethod::KEEP_ALIVE_EXTERNAL);
    return true;
}

void TextureRenderBuffer::SetNativeBackBufferSize(uint32_t width, uint32_t height) {
    TVK_ASSERT(IsNativeBackBuffer());
    m_Desc.m_Width = width;
    m_Desc.m_Height = height;
}

bool TextureRenderBuffer::IsCreatedNative() const {
    // The marker is no name OpenGL gave out, so it must be settled before glIsRenderbuffer is
    // asked.
    if (IsNativeBackBuffer()) return true;
    if (!IsCreated()) return false;
    const bool isRenderBuffer = glIsRenderbuffer(m_GLTexture) == GL_TRUE;
    TVK_CHECK_GL_ERROR("glIsRenderbuffer");
    return isRenderBuffer;
}

void TextureRenderBuffer::Destroy() {
    // The window owns this buffer: the id stays, and IsNativeBackBuffer() still answers true
    // afterwards.
    if (IsNativeBackBuffer()) {
        return;
    }
    ReleaseNativeResources("Trying to destroy a valid renderbuffer outside of the main or render threads", true);
}

Format TextureRenderBuffer::GetBackBufferFormat(uint32_t attachment) {
    const GLint objectType = DrawAttachmentParameter(attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                                     "glGetFramebufferAttachmentParameteriv");
    if (objectType == GL_RENDERBUFFER) {
        const GLint name = DrawAttachmentParameter(attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                                   "glGetFramebufferAttachmentParameteriv");
        if (name == 0) return FORMAT_UNKNOWN;
        GLint internalFormat = 0;
        // The parameter query works on the bound renderbuffer, so the attachment's own has to be
        // bound first; it stays bound on return.
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(name));
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &internalFormat);
        TVK_CHECK_GL_ERROR("glGetRenderbufferParameteriv");
        return GetFormatByRenderBufferFormat(static_cast<uint32_t>(internalFormat));
    }
    // A window buffer has no object to ask for an internal format, so it is inferred from bit
    // counts: 24 and 8 give FORMAT_D24_S8_UINT, while 32 and 8 match no case and end in the error
    // log.
    if (attachment == GL_DEPTH || attachment == GL_STENCIL) {
        const GLint depthBits = DrawAttachmentParameter(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                                        "glGetFramebufferAttachmentParameteriv(depth)");
        const GLint stencilBits = DrawAttachmentParameter(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                                          "glGetFramebufferAttachmentParameteriv(stencil)");
        if (depthBits == 24 && stencilBits == 8) return FORMAT_D24_S8_UINT;
        if (depthBits == 24 && stencilBits == 0) return FORMAT_D24_X8_UINT;
        if (depthBits == 16 && stencilBits == 0) return FORMAT_D16_UINT;
        if (depthBits == 32 && stencilBits == 0) return FORMAT_D32_UINT;
        LOG_ERROR("No existing depth format for %d depth bits and %d stencil bits. returning UNKNOWN", depthBits,
                  stencilBits);
        return FORMAT_UNKNOWN;
    }
    GLint readFormat = 0;
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
    TVK_CHECK_GL_ERROR("glGetIntv(format)");
    const GLint encoding =
        DrawAttachmentParameter(attachment, GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, "glGetIntv(encoding)");
    const GLint type = DrawAttachmentParameter(attachment, GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, "glGetIntv(type)");
    const GLint red = DrawAttachmentParameter(attachment, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, "glGetIntv(redBits)");
    const GLint green =
        DrawAttachmentParameter(attachment, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE, "glGetIntv(greenBits)");
    const GLint blue = DrawAttachmentParameter(attachment, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, "glGetIntv(blueBits)");
    const GLint alpha =
        DrawAttachmentParameter(attachment, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, "glGetIntv(alphaBits)");
    const bool srgb = encoding == GL_SRGB;
    // Eight bits in each colour, GL_RGBA, alpha 8 and GL_SRGB give FORMAT_R8G8B8A8_UNORM_SRGB. The
    // same with alpha 0 falls through to the log and FORMAT_UNKNOWN; for GL_RGB alpha is not
    // looked at.
    if (type == GL_UNSIGNED_NORMALIZED && red == 8 && green == 8 && blue == 8) {
        if (readFormat == GL_RGB) return srgb ? FORMAT_R8G8B8_UNORM_SRGB : FORMAT_R8G8B8_UNORM;
        if (readFormat == GL_RGBA && alpha == 8) return srgb ? FORMAT_R8G8B8A8_UNORM_SRGB : FORMAT_R8G8B8A8_UNORM;
    }
    LOG_INFO("WARNING: Need a parameter -> format mapping for format %04X, encoding %04X, type %04X, %d,%d,%d,%d",
             readFormat, encoding, type, red, green, blue, alpha);
    return FORMAT_UNKNOWN;
}

}  // namespace tvk::render
