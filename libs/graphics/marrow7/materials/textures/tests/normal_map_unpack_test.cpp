// The shaders' normal-map decode against what the atlas writes, run on the
// device (Mesa under Xvfb): the atlas's own flat-normal fill, uploaded in
// each format the atlas may choose (RGBA8, DXT5 blocks, ETC2 blocks), must
// come out as the surface normal, and a tilted normal stored in the
// format's channel pair as that normal, with and without the compressed
// normals switch.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/marrow7/materials/shaders/effect_list.h"
#include "graphics/marrow7/materials/shaders/mw7_shader_source_stream.h"
#include "graphics/marrow7/materials/textures/texture_atlas.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "graphics/shaderlib/tests/shader_compile_fixture.h"
#include "hal/render/device/tests/raw_gl_program.h"

namespace tvk::graphics {
namespace {

namespace ssp = shadersourceprovider;
using render::TextureFormatBitSet;
using render::TextureFormatType;

struct Format {
    const char* name;
    TextureFormatType type;
    GLenum internal;  // 0: uncompressed RGBA8
    bool etc;         // the pair in red and green: the swizzle is asked for
};

const Format kFormats[] = {
    {"RGBA8", TextureFormatType::RGBA8, 0, false},
    {"DXT5", TextureFormatType::DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, false},
    {"ETC2", TextureFormatType::ETC2, GL_COMPRESSED_RGBA8_ETC2_EAC, true},
};

// A tilted normal's stored bytes and the unit normal they stand for.
constexpr uint8_t TILT_X = 204, TILT_Y = 66;
float Channel(uint8_t b) { return float(b) / 255.0f * 2.0f - 1.0f; }

class NormalMapUnpackTest : public test::ShaderCompileFixture {
protected:
    // A 4x4 texture of the atlas's flat-normal fill in `format`.
    static GLuint FlatNormalTexture(const Format& format) {
        TextureFormatBitSet formats;
        formats.AddFormatType(format.type);
        const std::vector<uint8_t>& pattern = TextureAtlas::FillPattern(formats, TextureAtlasInitialisationMode::FLAT_NORMAL);
        EXPECT_FALSE(pattern.empty()) << format.name;
        // One 4x4 block for the compressed formats, sixteen texels else.
        std::vector<uint8_t> data;
        const size_t bytes = format.internal != 0 ? 16 : 64;
        for (size_t i = 0; i < bytes && !pattern.empty(); ++i) data.push_back(pattern[i % pattern.size()]);
        GLuint texture = Texture();
        if (format.internal != 0) {
            glCompressedTexImage2D(GL_TEXTURE_2D, 0, format.internal, 4, 4, 0, GLsizei(data.size()), data.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << format.name;
        return texture;
    }
    // One texel holding the tilted normal in the format's pair, the other
    // two channels set to values that would show if they were read.
    static GLuint TiltedNormalTexture(const Format& format) {
        const uint8_t texel[4] = {format.etc ? TILT_X : uint8_t(0x11), format.etc ? TILT_Y : TILT_X, 0x33,
                                  format.etc ? uint8_t(0x11) : TILT_Y};
        GLuint texture = Texture();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        return texture;
    }
    static GLuint Texture() {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        return texture;
    }

    // The decode of texture 0 (pixel 0) and texture 1 (pixel 1) through
    // the real include with the effects switched on.
    std::vector<float> Decode(const EffectList& effects, GLuint first, GLuint second) {
        MW7PixelShaderSourceStream stream(effects);
        stream << "uniform sampler2D uMaps[2];\n" << ssp::GetShaderString(SHARED_TEXTURE_COMPRESSION_INC)
               << "\nvoid main()\n{\n    vec4 texel = gl_FragCoord.x < 1.0 ? texture2D(uMaps[0], vec2(0.5))"
                  " : texture2D(uMaps[1], vec2(0.5));\n    gl_FragColor = vec4(UnpackNormalMapTexel(texel), 1.0);\n}\n";
        const std::string pixel = stream.str();
        MW7VertexShaderSourceStream vertexStream(EffectList{});
        vertexStream << "\n" << FULL_VIEW_TRIANGLE;
        const std::string vertex = vertexStream.str();
        const std::string failure = CompileAndLink(vertex, pixel);
        EXPECT_EQ(failure, "");
        if (!failure.empty()) return {};
        const GLuint program = test::LinkRawProgram(vertex.c_str(), pixel.c_str());
        std::vector<float> out = DrawRow(program, 2, [&] {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, first);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, second);
            glActiveTexture(GL_TEXTURE0);
            const GLint units[2] = {0, 1};
            glUniform1iv(glGetUniformLocation(program, "uMaps"), 2, units);
        });
        glDeleteProgram(program);
        return out;
    }
};

// Every atlas format, with the compressed-normals switch off and on: the
// atlas's flat fill is the surface normal and the tilted texel keeps its x
// and y and gets the z of a unit normal.
TEST_F(NormalMapUnpackTest, EachAtlasFormatDecodesItsFlatFillAndATiltedNormal) {
    if (IsSkipped()) return;
    const float x = Channel(TILT_X), y = Channel(TILT_Y);
    const float z = std::sqrt(1.0f - x * x - y * y);
    for (const Format& format : kFormats) {
        for (bool compressedNormals : {false, true}) {
            SCOPED_TRACE(std::string(format.name) + (compressedNormals ? " compressed normals" : ""));
            EffectList effects;
            if (compressedNormals) effects.Add(COMPRESSED_NORMALS);
            if (format.etc) effects.Add(ETC_CHANNEL_SWIZZLE);
            const GLuint flat = FlatNormalTexture(format);
            const GLuint tilted = TiltedNormalTexture(format);
            const std::vector<float> out = Decode(effects, flat, tilted);
            glDeleteTextures(1, &flat);
            glDeleteTextures(1, &tilted);
            ASSERT_EQ(out.size(), 8u);
            // The fill's 0x80 (and DXT5's 565 green) is half a step off zero.
            EXPECT_NEAR(out[0], 0.0f, 0.02f);
            EXPECT_NEAR(out[1], 0.0f, 0.02f);
            EXPECT_NEAR(out[2], 1.0f, 0.001f);
            EXPECT_NEAR(out[4], x, 0.001f);
            EXPECT_NEAR(out[5], y, 0.001f);
            EXPECT_NEAR(out[6], z, 0.001f);
        }
    }
}

}  // namespace
}  // namespace tvk::graphics
