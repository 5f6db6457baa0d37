#include "gl_call_counter.h"

#include <GL/glew.h>
#include <dlfcn.h>

#include <atomic>
#include <optional>

#include "glew_hook.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<uint64_t> g_calls{0};

void Note() {
    if (g_counting.load()) ++g_calls;
}

using CountedGlewCalls = tvk::test::GlewHooks<&__glewBlendFuncSeparate, &__glewBlendEquationSeparate,
                                               &__glewStencilFuncSeparate, &__glewStencilOpSeparate,
                                               &__glewActiveTexture, &__glewBindFramebuffer>;
// Made and dropped with the counter.
std::optional<CountedGlewCalls> g_hooks;

// Counts a call of an interposed OpenGL 1.1 entry point `Self` and passes it
// on to the library's own `name`.
template <auto Self, class... Args>
void CountAndForward(const char* name, Args... args) {
    static_assert(sizeof(Self) == sizeof(void*));
    static const auto next = reinterpret_cast<decltype(Self)>(dlsym(RTLD_NEXT, name));
    Note();
    next(args...);
}

}  // namespace

// The OpenGL 1.1 entry points the device calls directly.
extern "C" {
void GLAPIENTRY glEnable(GLenum cap) { CountAndForward<&glEnable>("glEnable", cap); }
void GLAPIENTRY glDisable(GLenum cap) { CountAndForward<&glDisable>("glDisable", cap); }
void GLAPIENTRY glColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
    CountAndForward<&glColorMask>("glColorMask", r, g, b, a);
}
void GLAPIENTRY glCullFace(GLenum mode) { CountAndForward<&glCullFace>("glCullFace", mode); }
void GLAPIENTRY glDepthFunc(GLenum func) { CountAndForward<&glDepthFunc>("glDepthFunc", func); }
void GLAPIENTRY glDepthMask(GLboolean flag) { CountAndForward<&glDepthMask>("glDepthMask", flag); }
void GLAPIENTRY glPolygonMode(GLenum face, GLenum mode) {
    CountAndForward<&glPolygonMode>("glPolygonMode", face, mode);
}
void GLAPIENTRY glLineWidth(GLfloat width) { CountAndForward<&glLineWidth>("glLineWidth", width); }
void GLAPIENTRY glStencilMask(GLuint mask) { CountAndForward<&glStencilMask>("glStencilMask", mask); }
}

namespace tvk::test {

GlCallCounter::GlCallCounter() {
    g_hooks.emplace();
    g_calls = 0;
    g_counting = true;
}

GlCallCounter::~GlCallCounter() {
    g_counting = false;
    g_hooks.reset();
}

uint64_t GlCallCounter::Count() const { return g_calls.load() + CountedGlewCalls::Calls(); }
void GlCallCounter::Reset() {
    g_calls = 0;
    CountedGlewCalls::Reset();
}

}  // namespace tvk::test
