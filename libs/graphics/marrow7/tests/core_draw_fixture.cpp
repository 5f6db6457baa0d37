/*
 * Draws flat-coloured shapes into the default framebuffer with raw GL and reads single pixels
 * back, so that tests can check what reached the screen. One program and one vertex array serve
 * both draw paths, which upload their vertices and set the matrix and colour anew on each call.
 * The fixture creates the painter after the base set-up has succeeded and destroys it before the
 * base tear-down, since it needs a live GL context throughout.
 */
#include "graphics/marrow7/tests/core_draw_fixture.h"

namespace tvk::graphics::test {

namespace {
// A compile error is recorded as a non-fatal test failure, so the shader name is returned even
// then and the caller carries on.
GLuint Compile(GLenum stage, const char* text) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_EQ(ok, GL_TRUE);
    return shader;
}
}  // namespace

QuadPainter::QuadPainter() {
    const GLuint vs = Compile(GL_VERTEX_SHADER,
                              "#version 330 core\nlayout(location = 0) in vec4 aPos;\nuniform mat4 uMatrix;\n"
                              "void main() { gl_Position = uMatrix * aPos; }\n");
    const GLuint fs = Compile(GL_FRAGMENT_SHADER,
                              "#version 330 core\nuniform vec3 uColour;\nout vec4 oColour;\n"
                              "void main() { oColour = vec4(uColour, 1.0); }\n");
    m_program = glCreateProgram();
    glAttachShader(m_program, vs);
    glAttachShader(m_program, fs);
    glLinkProgram(m_program);
    // Deleting an attached shader only marks it; GL frees it when the program goes, so no shader
    // names need keeping.
    glDeleteShader(vs);
    glDeleteShader(fs);
    m_colourLocation = glGetUniformLocation(m_program, "uColour");
    m_matrixLocation = glGetUniformLocation(m_program, "uMatrix");
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
}

QuadPainter::~QuadPainter() {
    glBindVertexArray(0);
    glDeleteBuffers(1, &m_vbo);
    glDeleteVertexArrays(1, &m_vao);
    glDeleteProgram(m_program);
}

void QuadPainter::Clear(const Colour& c) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor test, so a rectangle left enabled by earlier drawing would limit
    // the clear to part of the window.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, WIDTH, HEIGHT);
    glClearColor(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void QuadPainter::Draw(const PixelRect& r, const Colour& c) {
    // Pixels map to clip space from the lower left: x = 0 gives -1, x = WIDTH / 2 gives 0 and x =
    // WIDTH gives 1. The scissor state is left as it is, so an enabled scissor clips this quad.
    const float x0 = 2.0f * float(r.x) / WIDTH - 1.0f;
    const float y0 = 2.0f * float(r.y) / HEIGHT - 1.0f;
    const float x1 = 2.0f * float(r.x + r.w) / WIDTH - 1.0f;
    const float y1 = 2.0f * float(r.y + r.h) / HEIGHT - 1.0f;
    const float corners[] = {x0, y0, x1, y0, x0, y1, x1, y1};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, WIDTH, HEIGHT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(m_program);
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Uniforms stay with the program, so without this the quad would use the matrix of the last
    // DrawTriangles.
    glUniformMatrix4fv(m_matrixLocation, 1, GL_FALSE, kIdentity);
    glUniform3f(m_colourLocation, c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STREAM_DRAW);
    // Two floats per vertex are enough: GL fills in z = 0 and w = 1 for the vec4 input.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glUseProgram(0);
}

void QuadPainter::DrawTriangles(const std::vector<math::Vector3T<float>>& positions,
                                const std::vector<uint16_t>& indices, const math::Matrix44T<float>& m,
                                const Colour& c) {
    // Row-vector matrices: read as GL's column-major, uMatrix * v is v x m.
    float matrix[16];
    // Each row lands in four consecutive floats, so the translation in m[3][0..2] ends up at 12 to
    // 14, where GL expects it.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) matrix[r * 4 + k] = m[r][k];
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, WIDTH, HEIGHT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(m_program);
    glUniformMatrix4fv(m_matrixLocation, 1, GL_FALSE, matrix);
    glUniform3f(m_colourLocation, c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(positions.size() * sizeof(positions[0])), positions.data(),
                 GL_STREAM_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(positions[0]), nullptr);
    glEnableVertexAttribArray(0);
    GLuint ibo = 0;
    glGenBuffers(1, &ibo);
    // The index buffer binding is part of the vertex array's state, so this must happen while
    // m_vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
    glDeleteBuffers(1, &ibo);
    glUseProgram(0);
}

Colour QuadPainter::Read(int x, int y) const {
    uint8_t pixel[4] = {};
    // The pixel comes from the back buffer, so read before a swap, after which its content is
    // undefined. (x, y) counts from the lower left, as in Draw.
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2]};
}

void CoreDrawFixture::SetUp() {
    MW7CoreFixture::SetUp();
    // A skip or fatal failure in the base set-up only returns from that function, so it is checked
    // here before m_core is used.
    if (IsSkipped() || HasFatalFailure()) return;
    m_core->GetDrawableBatchRenderers()[0] = &m_batches;
    m_painter = std::make_unique<QuadPainter>();
}

void CoreDrawFixture::TearDown() {
    // The painter's destructor makes GL calls, so it runs before the base tears down. TearDown
    // also runs after a skipped set-up, when the pointer is null and reset does nothing.
    m_painter.reset();
    MW7CoreFixture::TearDown();
}

}  // namespace tvk::graphics::test
