/*
 * Reads errors, versions, extensions, program status and compressed-texture support from the
 * current OpenGL context. CheckGlErrorWith empties the driver's pending errors, groups equal codes
 * in a row and hands each group to PrintGLError; g_glErrorBroken is the shared switch that stops
 * this checking. The extension queries share VisitGLExtensions, whose callback decides when to
 * stop. The compressed-format probes upload small zero-filled images and read glGetError
 * themselves, because there a rejection is an answer. They discard pending errors first, so
 * anything a caller still wants to see must be checked before them.
 */
#include "hal/render/utils/OGL/gl_utils.h"

#include <GL/glew.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/assert.h"
#include "hal/window/display_connection.h"
#include "logger/logger.h"

namespace tvk::render {

namespace {

// Set once a run of one error code reaches this many reads.
constexpr int GL_ERROR_RUN_LIMIT = 999;
// While true, CheckGlErrorWith returns without reading, until ResetGlErrorCheckBroken clears it.
bool g_glErrorBroken = false;

// Wraps glGetError in a plain function whose address can be passed as a GlErrorReader.
uint32_t ReadGlError() { return glGetError(); }

// Answers null for a code outside the list, which PrintGLError uses to pick its other message.
const char* GlErrorName(uint32_t code) {
    switch (code) {
        case GL_NO_ERROR: return "GL_NO_ERROR";
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
        case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
        default: return nullptr;
    }
}

// Calls `visit(name, length)` for each non-empty entry of a space-separated
// list, in order, until it answers false; answers whether it ran to the end.
template <class Visit>
bool VisitListTokens(const char* list, const Visit& visit) {
    // A null list visits nothing and counts as having run to the end.
    for (const char* p = list; p != nullptr && *p != '\0';) {
        while (*p == ' ') ++p;
        const char* start = p;
        while (*p != '\0' && *p != ' ') ++p;
        // After trailing spaces, as in "a b ", the last round stops at the terminator with p ==
        // start; the test keeps that empty entry from the visitor. The name is not terminated at
        // its end, so visitors must go by the length.
        if (p != start && !visit(start, size_t(p - start))) return false;
    }
    return true;
}

// Calls `visit(name, length)` for each extension the current context lists,
// in driver order, until it answers false: through the indexed strings for
// glMajor above 2, else from the space-separated list.
template <class Visit>
void VisitGLExtensions(int glMajor, const Visit& visit) {
    // The single string is the old way, which core profiles no longer accept; the indexed one came
    // with OpenGL 3.0.
    if (glMajor <= 2) {
        const GLubyte* list = glGetString(GL_EXTENSIONS);
        TVK_CHECK_GL_ERROR("glGetString GL_EXTENSIONS");
        VisitListTokens(reinterpret_cast<const char*>(list), visit);
        return;
    }
    // Stays 0 if the query fails, so the loop then visits nothing.
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    TVK_CHECK_GL_ERROR("glGetIntegerv GL_NUM_EXTENSIONS");
    for (GLint i = 0; i < count; ++i) {
        const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name != nullptr && name[0] != '\0' && !visit(name, std::strlen(name))) break;
    }
    // Once for the whole walk: a driver may be asked for hundreds of names.
    TVK_CHECK_GL_ERROR("glGetStringi GL_EXTENSIONS");
}

}  // namespace

namespace detail {

// Reads before formatting, so the usual case without an error costs one reader call and leaves
// args unused. The reader is a parameter, so the grouping does not depend on glGetError itself.
void CheckGlErrorWith(GlErrorReader reader, const char* file, int line, const char* format, va_list args) {
    if (g_glErrorBroken) {
        return;
    }
    uint32_t code = reader();
    if (code == GL_NO_ERROR) {
        return;
    }
    // A longer label is cut to 127 characters and still terminated.
    char label[128];
    std::vsnprintf(label, sizeof(label), format, args);

    uint32_t runCode = code;
    int runCount = 0;
    // Reads of INVALID_ENUM, INVALID_ENUM, INVALID_VALUE, NO_ERROR print the first code with x2
    // when the third read differs, then the second with x1 after the loop.
    while (code != GL_NO_ERROR) {
        if (code != runCode) {
            PrintGLError(label, runCode, runCount, file, line);
            runCode = code;
            runCount = 0;
        }
        ++runCount;
        // Without a current context glGetError may never answer GL_NO_ERROR, and this loop would
        // not end. The 999th equal code in a row stops it and switches checking off.
        if (runCount >= GL_ERROR_RUN_LIMIT) {
            g_glErrorBroken = true;
            break;
        }
        code = reader();
    }
    // The last run has no differing code after it to trigger its print, so it is printed here,
    // including one that hit the limit.
    PrintGLError(label, runCode, runCount, file, line);
}

// "4.60 vendor" gives 4 and 60 by the first pattern. "OpenGL ES GLSL ES 3.20" fails that one, and
// the second skips the leading text to give 3 and 20. Null or text without such a pair gives 1 and
// 10.
void ParseGLSLVersion(const char* text, int& major, int& minor) {
    major = 0;
    minor = 0;
    if (text == nullptr || (std::sscanf(text, "%d.%d", &major, &minor) != 2 &&
                            std::sscanf(text, "%*[^0-9]%d.%d", &major, &minor) != 2)) {
        // A partial match may already have stored a number: "4" alone sets major to 4 before
        // failing. Zeroing it leads to the 1.10 fallback.
        major = 0;
    }
    if (major == 0) {
        major = 1;
        minor = 10;
    }
}

bool IsGlErrorCheckBroken() { return g_glErrorBroken; }
void ResetGlErrorCheckBroken() { g_glErrorBroken = false; }

// Matches whole entries only: "GL_EXT_texture" is not found in a list holding just
// "GL_EXT_texture3D", since the lengths 14 and 16 differ.
bool ExtensionListHasToken(const char* list, const char* token) {
    if (list == nullptr || token == nullptr || *token == '\0') {
        return false;
    }
    const size_t tokenLength = std::strlen(token);
    // The visitor answers false on a match, so a walk cut short means found; hence the negation.
    return !VisitListTokens(list, [&](const char* name, size_t length) {
        return length != tokenLength || std::strncmp(name, token, tokenLength) != 0;
    });
}

}  // namespace detail

void CheckGlErrorInternal(const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    detail::CheckGlErrorWith(&ReadGlError, file, line, format, args);
    va_end(args);
}

// Reports one run of equal codes. It only logs and never reads glGetError, so code that has
// already taken the error can call it directly.
void PrintGLError(const char* label, uint32_t code, int count, const char* file, int line) {
    // A display server gone under the driver fails what was drawn last
    // (the window's framebuffer shrinks to nothing), and GL work after the
    // window's destruction fails for it (its drawables are gone, its
    // contexts can no longer be made current): the loss's or the
    // destruction's line says it, these would only follow it.
    if (display_connection::CheckServerGone() || display_connection::IsWindowDestroyed()) return;
    logger::Logger& log = logger::default_logger();
    const char* name = GlErrorName(code);
    if (name == nullptr) {
        // Codes outside the list (a lost context's GL_CONTEXT_LOST among
        // them) are driver news, not a misuse: log the number and go on.
        log.Log(false, logger::LOGLEVEL_ERROR, file, line, "Unknown gl error: 0x%04X after %s() (x%d)", code, label,
                count);
        return;
    }
    log.Log(false, logger::LOGLEVEL_WARN, file, line, "after %s() glError (%s x%d)", label, name, count);
    log.Log(false, logger::LOGLEVEL_TRACE, file, line, "glError");
}

// Appends, keeping what out already holds, and puts "<unknown>" for a null answer.
// CopyGlStringToBuffer replaces the content instead and reports the null.
void GetGLString(std::string& out, uint32_t name) {
    const GLubyte* text = glGetString(name);
    TVK_CHECK_GL_ERROR("glGetString");
    out.append(text != nullptr ? reinterpret_cast<const char*>(text) : "<unknown>");
}

bool CopyGlStringToBuffer(std::string& out, uint32_t name) {
    const GLubyte* text = glGetString(name);
    TVK_CHECK_GL_ERROR("glGetString");
    if (text == nullptr) {
        out.clear();
        return false;
    }
    out.assign(reinterpret_cast<const char*>(text));
    return true;
}

void QueryGLVersion(int& major, int& minor) {
    GLint value = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &value);
    TVK_CHECK_GL_ERROR("glGetIntegerv GL_MAJOR_VERSION");
    major = value;
    // Cleared again because a rejected query writes nothing: after a major of 3, a failed minor
    // query would otherwise also read as 3.
    value = 0;
    glGetIntegerv(GL_MINOR_VERSION, &value);
    TVK_CHECK_GL_ERROR("glGetIntegerv GL_MINOR_VERSION");
    minor = value;
    if (major != 0) {
        return;
    }
    // Drivers before 3.0 know no GL_MAJOR_VERSION: read "<major>.<minor>".
    const GLubyte* version = glGetString(GL_VERSION);
    TVK_CHECK_GL_ERROR("glGetString GL_VERSION");
    if (version != nullptr) {
        int parsedMajor = 0;
        int parsedMinor = 0;
        // "2.1 vendor" gives 2 and 1. Both numbers must parse, or major and minor keep the values
        // from the queries above.
        if (std::sscanf(reinterpret_cast<const char*>(version), "%d.%d", &parsedMajor, &parsedMinor) == 2) {
            major = parsedMajor;
            minor = parsedMinor;
        }
    }
}

GLExtensionNames::GLExtensionNames(int glMajor) {
    VisitGLExtensions(glMajor, [this](const char* name, size_t length) {
        m_names.emplace_back(name, length);
        return true;
    });
    // Has() searches by halving and depends on this order.
    std::sort(m_names.begin(), m_names.end());
}

bool GLExtensionNames::Has(const char* name) const {
    TVK_ASSERT(name != nullptr);
    if (name == nullptr) return false;
    // strcmp orders names as the sort did, without building a string for the key. lower_bound
    // gives the first name not less than it, so with "A" and "C" held, "B" lands on "C"; the
    // equality test after it rejects that.
    const auto it = std::lower_bound(m_names.begin(), m_names.end(), name,
                                     [](const std::string& a, const char* b) { return std::strcmp(a.c_str(), b) < 0; });
    return it != m_names.end() && *it == name;
}

// Walks the driver's list on each call, up to the match. For many lookups GLExtensionNames reads
// the list once.
bool QueryGLExtension(const char* extName, int glMajor) {
    TVK_ASSERT(extName != nullptr);
    if (extName == nullptr || *extName == '\0') {
        return false;
    }
    bool found = false;
    VisitGLExtensions(glMajor, [&](const char* name, size_t length) {
        // Lengths are compared first, since a name from the space-separated list runs on into the
        // next one and a prefix must not match.
        found = length == std::strlen(extName) && std::strncmp(name, extName, length) == 0;
        return !found;
    });
    return found;
}

// Adds to the end of out in driver order; entries already there stay.
void GetGLExtensions(GLExtensionList& out, int glMajor) {
    VisitGLExtensions(glMajor, [&out](const char* name, size_t length) {
        out.push_back(fixed_string<32>(name, length));
        return true;
    });
}

void QueryGLSLVersion(int& major, int& minor, std::string& text) {
    const GLubyte* glString = glGetString(GL_SHADING_LANGUAGE_VERSION);
    TVK_CHECK_GL_ERROR("glGetString GL_SHADING_LANGUAGE_VERSION");
    TVK_ASSERT(glString != nullptr);
    text.assign(glString != nullptr ? reinterpret_cast<const char*>(glString) : "");
    // If the driver gave no string, the parser finds no number and the version becomes 1.10.
    detail::ParseGLSLVersion(text.c_str(), major, minor);
}

bool ValidateGLShaderProgram(uint32_t GLProgramObject) {
    TVK_ASSERT(GLProgramObject > 0);
    // Validation judges the program against the current GL state, so the answer holds for what is
    // bound at this moment.
    glValidateProgram(GLProgramObject);
    TVK_CHECK_GL_ERROR("glValidateProgram");
    GLint status = GL_FALSE;
    glGetProgramiv(GLProgramObject, GL_VALIDATE_STATUS, &status);
    TVK_CHECK_GL_ERROR("glGetProgramiv");
    if (status == GL_TRUE) {
        return true;
    }
    GLint infoLen = 0;
    glGetProgramiv(GLProgramObject, GL_INFO_LOG_LENGTH, &infoLen);
    TVK_CHECK_GL_ERROR("glGetProgramiv");
    // The length counts the terminator, so 1 means an empty log.
    if (infoLen > 1) {
        // The driver tells the length: read all of it, however long.
        std::string infoLog(static_cast<size_t>(infoLen), '\0');
        glGetProgramInfoLog(GLProgramObject, infoLen, nullptr, infoLog.data());
        TVK_CHECK_GL_ERROR("glGetProgramInfoLog");
        LOG_ERROR("Error linking shader program:\n%s\n", infoLog.c_str());
    }
    return false;
}

namespace {

// Errors left by earlier calls would otherwise be read after a probe's upload and taken for its
// rejection.
void DrainGlErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

// Makes a texture, uploads one compressed image and answers whether OpenGL
// took it; the error is read here, never through the checker.
bool TryCompressedUpload(uint32_t internalFormat, int size, int bytes) {
    // bytes must be the exact size for the format and dimensions, or OpenGL rejects the upload
    // whether or not it supports the format.
    std::vector<uint8_t> zeros(static_cast<size_t>(bytes), 0);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, internalFormat, size, size, 0, bytes, zeros.data());
    // Read before the cleanup calls, so that no error of theirs counts against the format.
    const GLenum error = glGetError();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    return error == GL_NO_ERROR;
}

constexpr const char* SRGB_COMPRESSED_UNSUPPORTED =
    "Compressed textures are supported but sRGB compressed formats are not. Disabling sRGB support in favour of "
    "compressed texture support";

}  // namespace

// sRGB goes in as the wish and comes out as the result: it is only ever cleared, and only if the
// plain formats work but an sRGB one is refused. If it comes in false, the sRGB formats are not
// tried.
bool QueryCompressedTextureFormatsDXT(bool& sRGB) {
    DrainGlErrors();
    glBindTexture(GL_TEXTURE_2D, 0);
    // A 4x4 image is one block, which takes 8 bytes in DXT1 and 16 in DXT5.
    const bool dxt1 = TryCompressedUpload(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 4, 8);
    const bool dxt5 = TryCompressedUpload(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 4, 16);
    if (!dxt1 || !dxt5) {
        return false;
    }
    if (sRGB && (!TryCompressedUpload(GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, 4, 8) ||
                 !TryCompressedUpload(GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 4, 16))) {
        LOG_DEBUG("%s", SRGB_COMPRESSED_UNSUPPORTED);
        sRGB = false;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// imageSizeWorkaround is only ever set to true, so the caller must initialise it. sRGB works as in
// the DXT query.
bool QueryCompressedTextureFormatsETC(bool& sRGB, bool& imageSizeWorkaround) {
    DrainGlErrors();
    // Sized for the largest upload below: 8x8 is four blocks of 16 bytes, 64 in all.
    std::vector<uint8_t> zeros(64, 0);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA8_ETC2_EAC, 4, 4, 0, 16, zeros.data());
    GLenum error = glGetError();
    bool result = error == GL_NO_ERROR;
    if (!result) {
        // glGetError has already taken the error off, so the checker would find nothing; it is
        // printed directly.
        PrintGLError("glCompressedTexSubImage2D", error, 1, __FILE__, __LINE__);
    }
    glDeleteTextures(1, &texture);

    if (result) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA8_ETC2_EAC, 8, 8, 0, 64, zeros.data());
        error = glGetError();
        if (error != GL_NO_ERROR) {
            PrintGLError("glCompressedTexSubImage2D", error, 1, __FILE__, __LINE__);
            result = false;
        } else {
            // Replaces the lower left block of the 8x8 image: one block at y 4, so 16 bytes.
            glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, 0, 4, 4, 4, GL_COMPRESSED_RGBA8_ETC2_EAC, 16, zeros.data());
            if (glGetError() != GL_NO_ERROR) {
                // Some drivers size a sub-image from the top of the texture.
                glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, 0, 4, 4, 4, GL_COMPRESSED_RGBA8_ETC2_EAC, 32,
                                          zeros.data());
                if (glGetError() == GL_NO_ERROR) {
                    imageSizeWorkaround = true;
                } else {
                    result = false;
                }
            }
        }
        glDeleteTextures(1, &texture);
    }
    // Tried only when ETC2 works and sRGB is wanted. A refusal clears sRGB but leaves the result
    // true.
    if (result && sRGB && !TryCompressedUpload(GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, 4, 16)) {
        LOG_DEBUG("%s", SRGB_COMPRESSED_UNSUPPORTED);
        sRGB = false;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return result;
}

void PrintGLExtensions(int glMajor) {
    GLExtensionList extensions;
    // Collects the names first, so errors from the walk are logged ahead of the list, not inside
    // it.
    GetGLExtensions(extensions, glMajor);
    LOG_PRINTF("\tGLExtensions:");
    for (const fixed_string<32>& name : extensions) {
        LOG_PRINTF("\t\t%s", name.c_str());
    }
}

}  // namespace tvk::render
