// The shaders' reading of the atlas material-settings record, run on the
// device (Mesa under Xvfb). Records come from the atlas's own writer for a
// few materials (textures past slot 255, several slots wide, repeating or
// clamped per axis, a normal map and a metalness/roughness map in slots of
// their own); the atlas texture holds in every texel its own position. The
// shared lookups used by models and terrain are asked for texels and
// scalars, and what comes back must be what the record says.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/graphicutils/texture_atlas_slot_packer.h"
#include "graphics/marrow7/materials/material.h"
#include "graphics/marrow7/materials/shaders/mw7_shader_source_stream.h"
#include "graphics/marrow7/materials/shaders/shared/shader_fragments.h"
#include "graphics/marrow7/materials/textures/tests/material_records.h"
#include "graphics/marrow7/materials/textures/texture_atlas_material_settings.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "graphics/shaderlib/tests/shader_compile_fixture.h"

namespace tvk::graphics {
namespace {

namespace ssp = shadersourceprovider;
using Settings = TextureAtlasMaterialSettings;

// One texel a slot keeps slot numbers and texel numbers the same; 512 slots
// a side reach past the 256 that the low bytes of the record can name.
graphicutils::TextureAtlasQuality TestQuality() {
    graphicutils::TextureAtlasQuality quality;
    quality.m_slotPixels = 1;
    quality.m_slotsPerSide = 512;
    quality.m_maxMipsUncompressed = 1;
    return quality;
}

using test::Newer;
using test::Older;

// Wrap codes of the stored record: U in bits 0-2, V in bits 3-5.
constexpr uint8_t CLAMP = 0, REPEAT = 1, MIRROR = 2, BORDER = 3;
constexpr uint8_t Wrap(uint8_t u, uint8_t v) { return uint8_t(u | (v << 3)); }

struct AtlasTexture {
    uint16_t x = 0, y = 0;  // where its content starts, in slots
    uint8_t size = 0;       // in slots
};

struct PlacedMaterial {
    const char* name;
    Material material;
    uint32_t settingsSlot;
    std::array<AtlasTexture, 3> textures;
    bool repeatU, repeatV;

    // What the record stands for: the specular exponent of an older
    // material or the scale of a version-7 one, within their clamps, and
    // the emissive scale, which only a version-7 record carries.
    float Specular() const {
        return material.IsMW7() ? std::clamp(material.GetSpecularScale(), Settings::MIN_SPECULAR_FACTOR_MW7,
                                             Settings::MAX_SPECULAR_FACTOR_MW7)
                                : std::clamp(material.GetSpecularExponent(), Settings::MIN_SPECULAR_FACTOR_MW5,
                                             Settings::MAX_SPECULAR_FACTOR_MW5);
    }
    float Emissive() const { return material.IsMW7() ? material.GetEmissiveScale() : 0.0f; }
};

std::vector<PlacedMaterial> Materials() {
    std::vector<PlacedMaterial> out;
    out.push_back({"version 7, U repeats, V clamps",
                   Newer(7, [](auto& r) {
                       r.flags = (1u << 6) | (1u << 12) | (1u << 13);
                       r.maps[1] = {0, 21};
                       r.emissiveScale = 3.0f;
                       r.specularScale = 2.5f;
                       r.normalScale = 1.5f;
                       r.wrap = Wrap(REPEAT, CLAMP);
                   }),
                   43,
                   {{{300, 20, 4}, {40, 270, 2}, {260, 300, 2}}},
                   true, false});
    out.push_back({"version 7, mirror and border clamp",
                   Newer(13, [](auto& r) { r.wrap = Wrap(MIRROR, BORDER); }),
                   100,
                   {{{500, 505, 4}, {2, 2, 4}, {256, 262, 1}}},
                   false, false});
    out.push_back({"older, both repeat",
                   Older(9, [](auto& r) {
                       r.flagsA = 2;
                       r.flagsB = 1u << 4;
                       r.specularExponent = 20.0f;
                       r.normalScale = 0.5f;
                       r.wrap = Wrap(REPEAT, REPEAT);
                   }),
                   5,
                   {{{257, 3, 8}, {5, 258, 8}, {}}},
                   true, true});
    out.push_back({"older, U clamps, V repeats",
                   Older(11, [](auto& r) { r.wrap = Wrap(CLAMP, REPEAT); }),
                   1343,
                   {{{2, 2, 4}, {6, 2, 4}, {}}},
                   false, true});
    return out;
}

// The 128 x 128 settings texture with each material's record where the
// atlas writes it.
std::vector<uint8_t> SettingsTexels(const std::vector<PlacedMaterial>& materials) {
    std::vector<uint8_t> texels(Settings::TEXTURE_RESOLUTION * Settings::TEXTURE_RESOLUTION * 4, 0);
    for (const PlacedMaterial& m : materials) {
        Settings settings;
        EXPECT_TRUE(settings.Initialise(m.material));
        settings.SetTextureSlots({m.textures[0].x, m.textures[1].x, m.textures[2].x},
                                 {m.textures[0].y, m.textures[1].y, m.textures[2].y},
                                 {m.textures[0].size, m.textures[1].size, m.textures[2].size});
        const uint32_t x0 = Settings::GetSlotTexelX(m.settingsSlot), y0 = Settings::GetSlotTexelY(m.settingsSlot);
        for (uint32_t t = 0; t < Settings::TEXELS; ++t) {
            const uint32_t x = x0 + t % Settings::SLOT_WIDTH, y = y0 + t / Settings::SLOT_WIDTH;
            std::memcpy(&texels[(y * Settings::TEXTURE_RESOLUTION + x) * 4], &settings.GetData()[t], 4);
        }
    }
    return texels;
}

// The atlas texel in the row or column `start`.. of a texture `size` texels
// wide that a UV leads to, with the texture repeating or clamped.
uint32_t ExpectedTexel(uint32_t start, uint32_t size, float uv, bool repeat) {
    const float local = repeat ? uv - std::floor(uv) : std::clamp(uv, 0.0f, 1.0f);
    const float inside = std::clamp(local * float(size), 0.5f, float(size) - 0.5f);
    return start + uint32_t(std::floor(inside));
}

struct Position {
    uint32_t x, y;
};

// Every texel of the atlas holds its position: the low bytes in red and
// green, the high bytes in blue and alpha.
Position PositionOf(const float* texel) {
    auto byte = [&](int c) { return uint32_t(std::lround(texel[c] * 255.0f)); };
    return {byte(0) + 256 * byte(2), byte(1) + 256 * byte(3)};
}

struct Probe {
    float slotX, slotY, u, v;
    float kind;
};

Probe MakeProbe(uint32_t settingsSlot, float u, float v, float kind) {
    return {float(settingsSlot % Settings::SLOTS_PER_ROW), float(settingsSlot / Settings::SLOTS_PER_ROW), u, v, kind};
}

// UVs inside, beyond and before the texture, each landing inside a texel
// for textures of 1 to 8 texels.
const std::array<std::array<float, 2>, 4> kUVs = {
    {{0.3125f, 0.6875f}, {1.4375f, -0.5625f}, {-0.0625f, 2.8125f}, {0.6875f, 1.4375f}}};

class TextureAtlasSettingsLookupTest : public test::ShaderCompileFixture {
protected:
    void SetUp() override {
        test::ShaderCompileFixture::SetUp();
        if (IsSkipped()) return;
        m_materials = Materials();
        const std::vector<uint8_t> settings = SettingsTexels(m_materials);
        m_settings = MakeTexture(Settings::TEXTURE_RESOLUTION, settings.data());
        const uint32_t side = uint32_t(TestQuality().GetResolution());
        std::vector<uint8_t> atlas(side * side * 4);
        for (uint32_t y = 0; y < side; ++y) {
            for (uint32_t x = 0; x < side; ++x) {
                uint8_t* texel = &atlas[(y * side + x) * 4];
                texel[0] = uint8_t(x & 0xFF);
                texel[1] = uint8_t(y & 0xFF);
                texel[2] = uint8_t(x >> 8);
                texel[3] = uint8_t(y >> 8);
            }
        }
        m_atlas = MakeTexture(side, atlas.data());
    }
    void TearDown() override {
        if (!IsSkipped()) {
            glDeleteTextures(1, &m_settings);
            glDeleteTextures(1, &m_atlas);
        }
        test::ShaderCompileFixture::TearDown();
    }

    static GLuint MakeTexture(uint32_t side, const uint8_t* data) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(side), GLsizei(side), 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        return texture;
    }

    // A pixel program with the atlas lookup in `mode`, the settings file of
    // the layout, the `includes` and a main that gives, per probe, `body`'s
    // vec4 `result` (with slotXY, uv and kind in scope).
    static std::string PixelSource(bool mw7, TextureAtlasLookupMode mode, const std::vector<ShaderResource>& includes,
                                   const std::string& body) {
        EffectList requested{TEXTURE_ATLAS};
        if (mw7) requested.Add(MW7_MATERIAL);
        MW7PixelShaderSourceStream stream(requested);
        stream << "uniform vec4 uAtlasMeta;\nuniform sampler2D uTextureAtlas;\nuniform sampler2D uTextureAtlasSettings;\n"
                  "uniform highp float uTextureAnimationTime;\nuniform highp mat4 uViewMatrix;\n"
                  "uniform float uAlphaTestThreshold;\nuniform highp float uGridSize;\n"
                  "uniform vec4 uProbes[32];\nuniform float uKinds[32];\n";
        stream << TextureAtlasLookup().BuildFSFragment(requested, mode, ShaderBuildFacts::FromDevice());
        stream << ssp::GetShaderString(mw7 ? SHARED_TEXTURE_SETTINGS_MW7_INC : SHARED_TEXTURE_SETTINGS_INC);
        for (ShaderResource include : includes) stream << ssp::GetShaderString(include);
        stream << "\nvoid main()\n{\n    int i = int(gl_FragCoord.x);\n    vec2 slotXY = uProbes[i].xy;\n"
                  "    vec2 uv = uProbes[i].zw;\n    float kind = uKinds[i];\n    vec4 result = vec4(0.0);\n"
               << body << "    gl_FragColor = result;\n}\n";
        return stream.str();
    }

    // What the program gives for each probe, four floats a probe; empty
    // when it does not build.
    std::vector<float> Run(const std::string& pixel, const std::vector<Probe>& probes) {
        MW7VertexShaderSourceStream vertexStream(EffectList{});
        vertexStream << "\n" << FULL_VIEW_TRIANGLE;
        const std::string vertex = vertexStream.str();
        const std::string failure = CompileAndLink(vertex, pixel);
        EXPECT_EQ(failure, "");
        if (!failure.empty() || probes.size() > 32) return {};
        const GLuint program = test::LinkRawProgram(vertex.c_str(), pixel.c_str());
        const std::vector<float> pixels = DrawRow(program, GLsizei(probes.size()), [&] {
            // As the atlas binding sets it: slots a side, slot pixels, one
            // over the atlas side, the last mip level sampled.
            const graphicutils::TextureAtlasQuality quality = TestQuality();
            glUniform4f(glGetUniformLocation(program, "uAtlasMeta"), float(quality.m_slotsPerSide),
                        float(quality.m_slotPixels), 1.0f / float(quality.GetResolution()),
                        float(quality.m_maxMipsUncompressed - 1));
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, m_atlas);
            glUniform1i(glGetUniformLocation(program, "uTextureAtlas"), 0);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, m_settings);
            glUniform1i(glGetUniformLocation(program, "uTextureAtlasSettings"), 1);
            glActiveTexture(GL_TEXTURE0);
            glUniform1f(glGetUniformLocation(program, "uTextureAnimationTime"), 0.0f);
            glUniform1f(glGetUniformLocation(program, "uGridSize"), 1.0f);
            std::vector<float> rows, kinds;
            for (const Probe& p : probes) {
                rows.insert(rows.end(), {p.slotX, p.slotY, p.u, p.v});
                kinds.push_back(p.kind);
            }
            glUniform4fv(glGetUniformLocation(program, "uProbes"), GLsizei(probes.size()), rows.data());
            glUniform1fv(glGetUniformLocation(program, "uKinds"), GLsizei(probes.size()), kinds.data());
        });
        glDeleteProgram(program);
        return pixels;
    }

    std::vector<const PlacedMaterial*> Layout(bool mw7) const {
        std::vector<const PlacedMaterial*> out;
        for (const PlacedMaterial& m : m_materials) {
            if (m.material.IsMW7() == mw7) out.push_back(&m);
        }
        return out;
    }

    std::vector<PlacedMaterial> m_materials;
    GLuint m_settings = 0;
    GLuint m_atlas = 0;
};

// The model lookups in the dynamic mode: the albedo and the normal map each
// from their own rectangle, wrapped per axis as the material says, and the
// record's scalars.
TEST_F(TextureAtlasSettingsLookupTest, ModelLookupsFindEachTextureAndWrapItAsTheMaterialSays) {
    if (IsSkipped()) return;
    const std::string body =
        "    vec4 meta1;\n    vec4 meta2;\n    vec4 albedo = SampleModelAtlas(uv, slotXY, meta1, meta2);\n"
        "    if (kind == 0.0) result = albedo;\n"
        "    else if (kind == 1.0) result = SampleModelNormalMap(uv, slotXY, meta2);\n"
        "    else result = vec4(meta2.y, meta2.w, meta2.z, 0.0);\n";
    for (bool mw7 : {false, true}) {
        const std::vector<const PlacedMaterial*> materials = Layout(mw7);
        std::vector<Probe> probes;
        for (const PlacedMaterial* m : materials) {
            for (int kind = 0; kind < 2; ++kind) {
                for (const auto& uv : kUVs) probes.push_back(MakeProbe(m->settingsSlot, uv[0], uv[1], float(kind)));
            }
            probes.push_back(MakeProbe(m->settingsSlot, 0.5f, 0.5f, 2.0f));
        }
        const std::vector<float> out = Run(
            PixelSource(mw7, TEXTURE_ATLAS_LOOKUP_DYNAMIC, {SHARED_MODEL_GEOMETRY_FRAGMENT_UTILS_INC}, body), probes);
        ASSERT_EQ(out.size(), probes.size() * 4) << (mw7 ? "version 7" : "older");
        size_t at = 0;
        for (const PlacedMaterial* m : materials) {
            for (int kind = 0; kind < 2; ++kind) {
                const AtlasTexture& t = m->textures[size_t(kind)];
                for (const auto& uv : kUVs) {
                    const Position found = PositionOf(&out[at++ * 4]);
                    EXPECT_EQ(found.x, ExpectedTexel(t.x, t.size, uv[0], m->repeatU))
                        << m->name << " texture " << kind << " u " << uv[0];
                    EXPECT_EQ(found.y, ExpectedTexel(t.y, t.size, uv[1], m->repeatV))
                        << m->name << " texture " << kind << " v " << uv[1];
                }
            }
            const float* scalars = &out[at++ * 4];
            // Each to its encoding's step.
            EXPECT_NEAR(scalars[0], m->Specular(), mw7 ? 1.0f / 7.99f : 1.0f / 255.0f) << m->name;
            EXPECT_NEAR(scalars[1], m->material.GetNormalScale(), 1.0f / 2550.0f) << m->name;
            EXPECT_NEAR(scalars[2], m->Emissive(), 1.0f / 2047.0f) << m->name;
        }
    }
}

// Terrain layers repeat whatever the material's wrap mode, and find the
// layer's texture past slot 255.
TEST_F(TextureAtlasSettingsLookupTest, TerrainLayersRepeatTheirOwnTexture) {
    if (IsSkipped()) return;
    const std::string body = "    result = TerrainLayerTexel(slotXY.x + slotXY.y * 42.0, 1.0, uv);\n";
    for (bool mw7 : {false, true}) {
        const std::vector<const PlacedMaterial*> materials = Layout(mw7);
        std::vector<Probe> probes;
        for (const PlacedMaterial* m : materials) {
            for (const auto& uv : kUVs) probes.push_back(MakeProbe(m->settingsSlot, uv[0], uv[1], 0.0f));
        }
        const std::vector<ShaderResource> includes =
            mw7 ? std::vector<ShaderResource>{SHARED_TERRAIN_TEXTURE_MW7_INC}
                : std::vector<ShaderResource>{SHARED_TERRAIN_TEXTURE_INC};
        const std::vector<float> out = Run(PixelSource(mw7, TEXTURE_ATLAS_LOOKUP_REPEAT, includes, body), probes);
        ASSERT_EQ(out.size(), probes.size() * 4);
        size_t at = 0;
        for (const PlacedMaterial* m : materials) {
            const AtlasTexture& t = m->textures[0];
            for (const auto& uv : kUVs) {
                const Position found = PositionOf(&out[at++ * 4]);
                EXPECT_EQ(found.x, ExpectedTexel(t.x, t.size, uv[0], true)) << m->name << " u " << uv[0];
                EXPECT_EQ(found.y, ExpectedTexel(t.y, t.size, uv[1], true)) << m->name << " v " << uv[1];
            }
        }
    }
}

// Version-7 roughness and metalness come from the material's third texture
// (metalness in red, roughness in green) where the UV falls, for models and
// for terrain layers.
TEST_F(TextureAtlasSettingsLookupTest, VersionSevenRoughnessAndMetalnessComeFromTheThirdTexture) {
    if (IsSkipped()) return;
    struct Program {
        const char* name;
        TextureAtlasLookupMode mode;
        ShaderResource include;
        const char* body;
        bool repeats;  // whatever the material says
    };
    const Program programs[] = {
        {"model", TEXTURE_ATLAS_LOOKUP_DYNAMIC, SHARED_MODEL_GEOMETRY_FRAGMENT_UTILS_INC,
         "    MW7MaterialSettings s = getMW7MaterialSettings(slotXY, uv);\n"
         "    result = vec4(s.metalness, s.roughness, s.emissiveScale, 0.0);\n",
         false},
        {"terrain", TEXTURE_ATLAS_LOOKUP_REPEAT, SHARED_TERRAIN_TEXTURE_MW7_INC,
         "    float slot = slotXY.x + slotXY.y * 42.0;\n"
         "    vec2 rm = TerrainRoughnessMetalness(uv, vec4(slot, slot, slot, 0.0), vec4(1.0), vec4(1.0, 0.0, 0.0, 0.0));\n"
         "    result = vec4(rm.y, rm.x, 0.0, 0.0);\n",
         true},
    };
    const std::vector<const PlacedMaterial*> materials = Layout(true);
    for (const Program& p : programs) {
        std::vector<Probe> probes;
        for (const PlacedMaterial* m : materials) {
            for (const auto& uv : kUVs) probes.push_back(MakeProbe(m->settingsSlot, uv[0], uv[1], 0.0f));
        }
        const std::vector<float> out = Run(PixelSource(true, p.mode, {p.include}, p.body), probes);
        ASSERT_EQ(out.size(), probes.size() * 4) << p.name;
        size_t at = 0;
        for (const PlacedMaterial* m : materials) {
            const AtlasTexture& t = m->textures[2];
            for (const auto& uv : kUVs) {
                const float* found = &out[at++ * 4];
                const uint32_t x = ExpectedTexel(t.x, t.size, uv[0], p.repeats || m->repeatU);
                const uint32_t y = ExpectedTexel(t.y, t.size, uv[1], p.repeats || m->repeatV);
                EXPECT_NEAR(found[0], float(x & 0xFF) / 255.0f, 0.5f / 255.0f) << p.name << ' ' << m->name;
                EXPECT_NEAR(found[1], float(y & 0xFF) / 255.0f, 0.5f / 255.0f) << p.name << ' ' << m->name;
                if (p.mode == TEXTURE_ATLAS_LOOKUP_DYNAMIC) {
                    EXPECT_NEAR(found[2], m->Emissive(), 1.0f / 2047.0f) << p.name << ' ' << m->name;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tvk::graphics
