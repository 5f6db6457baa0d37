#pragma once
// Reading a target set's depth straight from GL, for tests that check what a
// pass wrote: the render context has no depth read, so this goes behind its
// back and puts the read binding back as found.
#include <GL/glew.h>

#include <cstdint>
#include <vector>

#include "hal/render/targets/render_targets.h"

namespace tvk::test {

// The depths of a rectangle, row by row from the bottom; -1 where GL gave none.
inline std::vector<float> ReadDepthRect(const render::RenderTargets& set, uint32_t x, uint32_t y, uint32_t width,
                                        uint32_t height) {
    std::vector<float> depths(size_t(width) * height, -1.0f);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, set.GetNativeFBOId());
    glReadPixels(GLint(x), GLint(y), GLsizei(width), GLsizei(height), GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    return depths;
}

inline float ReadDepthAt(const render::RenderTargets& set, uint32_t x, uint32_t y) {
    return ReadDepthRect(set, x, y, 1, 1)[0];
}

}  // namespace tvk::test
