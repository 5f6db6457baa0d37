#include "gl_call_counter.h"

#include <GL/glew.h>
#include <dlfcn.h>

#include <atomic>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<uint64_t> g_calls{0};

void Note() {
    if (g_counting.load()) ++g_calls;
}

template <class Fn>
Fn Next(const char* name) {
    static_assert(sizeof(Fn) == sizeof(void*));
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

PFNGLBLENDFUNCSEPARATEPROC g_blendFuncSeparate = nullptr;
PFNGLBLENDEQUATIONSEPARATEPROC g_blendEquationSeparate = nullptr;
PFNGLSTENCILFUNCSEPARATEPROC g_stencilFuncSeparate = nullptr;
PFNGLSTENCILOPSEPARATEPROC g_stencilOpSeparate = nullptr;
PFNGLACTIVETEXTUREPROC g_activeTexture = nullptr;
PFNGLBINDFRAMEBUFFERPROC g_bindFramebuffer = nullptr;

void GLAPIENTRY CountBlendFuncSeparate(GLenum a, GLenum b, GLenum c, GLenum d) {
    Note();
    g_blendFuncSeparate(a, b, c, d);
}
void GLAPIENTRY CountBlendEquationSeparate(GLenum a, GLenum b) {
    Note();
    g_blendEquationSeparate(a, b);
}
void GLAPIENTRY CountStencilFuncSeparate(GLenum a, GLenum b, GLint c, GLuint d) {
    Note();
    g_stencilFuncSeparate(a, b, c, d);
}
void GLAPIENTRY CountStencilOpSeparate(GLenum a, GLenum b, GLenum c, GLenum d) {
    Note();
    g_stencilOpSeparate(a, b, c, d);
}
void GLAPIENTRY CountActiveTexture(GLenum a) {
    Note();
    g_activeTexture(a);
}
void GLAPIENTRY CountBindFramebuffer(GLenum a, GLuint b) {
    Note();
    g_bindFramebuffer(a, b);
}

}  // namespace

// The OpenGL 1.1 entry points the device calls directly.
extern "C" {
void GLAPIENTRY glEnable(GLenum cap) {
    static auto next = Next<void(GLAPIENTRY*)(GLenum)>("glEnable");
    Note();
    next(cap);
}
void GLAPIENTRY glDisable(GLenum cap) {
    static auto next = Next<void(GLAPIENTRY*)(GLenum)>("glDisable");
    Note();
    next(cap);
}
void GLAPIENTRY glColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
    static auto next = Next<void(GLAPIENTRY*)(GLboolean, GLboolean, GLboolean, GLboolean)>("glColorMask");
    Note();
    next(r, g, b, a);
}
void GLAPIENTRY glCullFace(GLenum mode) {
    static auto next = Next<void(GLAPIENTRY*)(GLenum)>("glCullFace");
    Note();
    next(mode);
}
void GLAPIENTRY glDepthFunc(GLenum func) {
    static auto next = Next<void(GLAPIENTRY*)(GLenum)>("glDepthFunc");
    Note();
    next(func);
}
void GLAPIENTRY glDepthMask(GLboolean flag) {
    static auto next = Next<void(GLAPIENTRY*)(GLboolean)>("glDepthMask");
    Note();
    next(flag);
}
void GLAPIENTRY glPolygonMode(GLenum face, GLenum mode) {
    static auto next = Next<void(GLAPIENTRY*)(GLenum, GLenum)>("glPolygonMode");
    Note();
    next(face, mode);
}
void GLAPIENTRY glLineWidth(GLfloat width) {
    static auto next = Next<void(GLAPIENTRY*)(GLfloat)>("glLineWidth");
    Note();
    next(width);
}
void GLAPIENTRY glStencilMask(GLuint mask) {
    static auto next = Next<void(GLAPIENTRY*)(GLuint)>("glStencilMask");
    Note();
    next(mask);
}
}

namespace tvk::test {

GlCallCounter::GlCallCounter() {
    g_blendFuncSeparate = __glewBlendFuncSeparate;
    g_blendEquationSeparate = __glewBlendEquationSeparate;
    g_stencilFuncSeparate = __glewStencilFuncSeparate;
    g_stencilOpSeparate = __glewStencilOpSeparate;
    g_activeTexture = __glewActiveTexture;
    g_bindFramebuffer = __glewBindFramebuffer;
    __glewBlendFuncSeparate = &CountBlendFuncSeparate;
    __glewBlendEquationSeparate = &CountBlendEquationSeparate;
    __glewStencilFuncSeparate = &CountStencilFuncSeparate;
    __glewStencilOpSeparate = &CountStencilOpSeparate;
    __glewActiveTexture = &CountActiveTexture;
    __glewBindFramebuffer = &CountBindFramebuffer;
    g_calls = 0;
    g_counting = true;
}

GlCallCounter::~GlCallCounter() {
    g_counting = false;
    __glewBlendFuncSeparate = g_blendFuncSeparate;
    __glewBlendEquationSeparate = g_blendEquationSeparate;
    __glewStencilFuncSeparate = g_stencilFuncSeparate;
    __glewStencilOpSeparate = g_stencilOpSeparate;
    __glewActiveTexture = g_activeTexture;
    __glewBindFramebuffer = g_bindFramebuffer;
}

uint64_t GlCallCounter::Count() const { return g_calls.load(); }
void GlCallCounter::Reset() { g_calls = 0; }

}  // namespace tvk::test
