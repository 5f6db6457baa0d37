#pragma once
// The small OpenGL utility layer of the render device: the error check that
// follows every OpenGL call, and the version, string and extension queries.
// Everything except the detail hooks needs a current OpenGL context.
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "tvl/fixed_string.h"
#include "tvl/fixed_vector.h"

// Checks for OpenGL errors after a call; the label names the call.
#define TVK_CHECK_GL_ERROR(...) ::tvk::render::CheckGlErrorInternal(__FILE__, __LINE__, __VA_ARGS__)

namespace tvk::render {

// Drains glGetError and logs each run of one error code once, with the
// formatted label, the code, the run length, file and line. A run of 999 reads
// of one code (a context whose error queue never empties) switches checking
// off for the rest of the process.
void CheckGlErrorInternal(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Logs one run: WARN "after %s() glError (%s x%d)", then TRACE "glError". A code
// outside the OpenGL error list is logged at ERROR with its number.
void PrintGLError(const char* label, uint32_t code, int count, const char* file, int line);

// Appends the OpenGL string, or "<unknown>" when OpenGL has none.
void GetGLString(std::string& out, uint32_t name);
// Replaces `out` with the OpenGL string; clears it and returns false when
// OpenGL returns none.
bool CopyGlStringToBuffer(std::string& out, uint32_t name);

// GL_MAJOR_VERSION / GL_MINOR_VERSION; when the major comes back 0, both are
// parsed from GL_VERSION (the numbers before and after the first '.').
void QueryGLVersion(int& major, int& minor);

// Every extension the current context lists, read once and sorted: the
// capability rules ask about a hundred names, and a driver may walk its
// whole table for each indexed string, so asking it each time costs a
// hundred walks of hundreds of strings at every start.
class GLExtensionNames {
public:
    // Through the indexed strings for glMajor above 2, else from the
    // space-separated list.
    explicit GLExtensionNames(int glMajor);
    bool Has(const char* name) const;
    size_t Count() const { return m_names.size(); }

private:
    std::vector<std::string> m_names;
};

// Whether the driver lists the extension: through the indexed strings for
// glMajor above 2, else as a whole token of the space-separated list.
bool QueryGLExtension(const char* extName, int glMajor);

// GL_SHADING_LANGUAGE_VERSION as text and as numbers: "%d.%d" from the start
// or after leading words; 1.10 when neither reads or the major is 0.
void QueryGLSLVersion(int& major, int& minor, std::string& text);

// glValidateProgram; a failure logs the whole info log at ERROR.
bool ValidateGLShaderProgram(uint32_t GLProgramObject);

// Whether 4x4 DXT1 and DXT5 uploads work; clears `sRGB` when their sRGB
// forms do not. OpenGL errors of the trials are expected and not reported.
bool QueryCompressedTextureFormatsDXT(bool& sRGB);
// Whether ETC2 RGBA8 uploads and a 4x4 sub-image update work; sets
// `imageSizeWorkaround` when the update needs the image size from the top.
bool QueryCompressedTextureFormatsETC(bool& sRGB, bool& imageSizeWorkaround);

using GLExtensionList = fixed_vector<fixed_string<32>, 64>;
// Appends every extension name in driver order; empty names are skipped.
void GetGLExtensions(GLExtensionList& out, int glMajor);
// Logs "\tGLExtensions:" and "\t\t%s" per extension at PRINTF.
void PrintGLExtensions(int glMajor);

namespace detail {
// The error check with its error source replaced, so the run rules can be
// shown without a driver; CheckGlErrorInternal reads glGetError.
using GlErrorReader = uint32_t (*)();
void CheckGlErrorWith(GlErrorReader reader, const char* file, int line, const char* format, va_list args);
bool IsGlErrorCheckBroken();
// The number reading of QueryGLSLVersion.
void ParseGLSLVersion(const char* text, int& major, int& minor);
void ResetGlErrorCheckBroken();
// Whether `token` is a whole space-separated entry of `list`.
bool ExtensionListHasToken(const char* list, const char* token);
}  // namespace detail

}  // namespace tvk::render
