#include "hal/render/utils/OGL/gl_utils.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::render {

namespace {

// Set once a run of one error code reaches this many reads.
constexpr int GL_ERROR_RUN_LIMIT = 999;
bool g_glErrorBroken = false;

uint32_t ReadGlError() { return glGetError(); }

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

}  // namespace

namespace detail {

void CheckGlErrorWith(GlErrorReader reader, const char* file, int line, const char* format, va_list args) {
    if (g_glErrorBroken) {
        return;
    }
    uint32_t code = reader();
    if (code == GL_NO_ERROR) {
        return;
    }
    char label[128];
    std::vsnprintf(label, sizeof(label), format, args);

    uint32_t runCode = code;
    int runCount = 0;
    while (code != GL_NO_ERROR) {
        if (code != runCode) {
            PrintGLError(label, runCode, runCount, file, line);
            runCode = code;
            runCount = 0;
        }
        ++runCount;
        if (runCount >= GL_ERROR_RUN_LIMIT) {
            g_glErrorBroken = true;
            break;
        }
        code = reader();
    }
    PrintGLError(label, runCode, runCount, file, line);
}

bool IsGlErrorCheckBroken() { return g_glErrorBroken; }
void ResetGlErrorCheckBroken() { g_glErrorBroken = false; }

bool ExtensionListHasToken(const char* list, const char* token) {
    if (list == nullptr || token == nullptr || *token == '\0') {
        return false;
    }
    const size_t tokenLength = std::strlen(token);
    const char* p = list;
    while (*p != '\0') {
        while (*p == ' ') ++p;
        const char* start = p;
        while (*p != '\0' && *p != ' ') ++p;
        if (static_cast<size_t>(p - start) == tokenLength && std::strncmp(start, token, tokenLength) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace detail

void CheckGlErrorInternal(const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    detail::CheckGlErrorWith(&ReadGlError, file, line, format, args);
    va_end(args);
}

void PrintGLError(const char* label, uint32_t code, int count, const char* file, int line) {
    logger::Logger& log = logger::default_logger();
    const char* name = GlErrorName(code);
    if (name == nullptr) {
        // No utility-library error text here: the code itself says more.
        log.Log(false, logger::LOGLEVEL_ERROR, file, line, "Unknown gl error: 0x%04X", code);
        TVK_ASSERT_ALWAYS("Unknown gl error: 0x%04X", code);
        return;
    }
    log.Log(false, logger::LOGLEVEL_WARN, file, line, "after %s() glError (%s x%d)", label, name, count);
    log.Log(false, logger::LOGLEVEL_TRACE, file, line, "glError");
}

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
        if (std::sscanf(reinterpret_cast<const char*>(version), "%d.%d", &parsedMajor, &parsedMinor) == 2) {
            major = parsedMajor;
            minor = parsedMinor;
        }
    }
}

bool QueryGLExtension(const char* extName, int glMajor) {
    TVK_ASSERT(extName != nullptr);
    if (extName == nullptr) {
        return false;
    }
    if (glMajor <= 2) {
        const GLubyte* list = glGetString(GL_EXTENSIONS);
        TVK_CHECK_GL_ERROR("glGetString GL_EXTENSIONS");
        return detail::ExtensionListHasToken(reinterpret_cast<const char*>(list), extName);
    }
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    TVK_CHECK_GL_ERROR("glGetIntegerv GL_NUM_EXTENSIONS");
    for (GLint i = 0; i < count; ++i) {
        const GLubyte* name = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        TVK_CHECK_GL_ERROR("glGetStringi GL_EXTENSIONS");
        if (name != nullptr && std::strcmp(reinterpret_cast<const char*>(name), extName) == 0) {
            return true;
        }
    }
    return false;
}

void GetGLExtensions(GLExtensionList& out, int glMajor) {
    if (glMajor <= 2) {
        const GLubyte* list = glGetString(GL_EXTENSIONS);
        TVK_CHECK_GL_ERROR("glGetString GL_EXTENSIONS");
        if (list == nullptr) {
            return;
        }
        const char* p = reinterpret_cast<const char*>(list);
        while (*p != '\0') {
            while (*p == ' ') ++p;
            const char* start = p;
            while (*p != '\0' && *p != ' ') ++p;
            if (p != start) {
                out.push_back(fixed_string<32>(start, static_cast<size_t>(p - start)));
            }
        }
        return;
    }
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    TVK_CHECK_GL_ERROR("glGetIntegerv GL_NUM_EXTENSIONS");
    for (GLint i = 0; i < count; ++i) {
        const GLubyte* name = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        TVK_CHECK_GL_ERROR("glGetStringi GL_EXTENSIONS");
        if (name != nullptr && name[0] != '\0') {
            out.push_back(fixed_string<32>(reinterpret_cast<const char*>(name)));
        }
    }
}

void PrintGLExtensions(int glMajor) {
    GLExtensionList extensions;
    GetGLExtensions(extensions, glMajor);
    LOG_PRINTF("\tGLExtensions:");
    for (const fixed_string<32>& name : extensions) {
        LOG_PRINTF("\t\t%s", name.c_str());
    }
}

}  // namespace tvk::render
