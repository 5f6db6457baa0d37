#pragma once
// Test fixture for the texture manager over local packs, on the device
// (Mesa under Xvfb): a frame open, the packs to add archives to, then the
// store opened on them (texture data, material records, the material
// manager) and the texture manager started. What the textures read from
// goes after the manager, once.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/materials/material_raw_loader.h"
#include "graphics/marrow7/materials/tests/local_packs.h"
#include "graphics/marrow7/materials/textures/texture_data_provider.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/shaders/tests/program_draw_fixture.h"

namespace tvk::test {

class TextureStoreFixture : public ProgramDrawFixture {
protected:
    void SetUp() override {
        ProgramDrawFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(StartDrawing());
        m_packs = std::make_unique<LocalPacks>();
    }
    void TearDown() override {
        if (!IsSkipped()) DestroyStore();
        ProgramDrawFixture::TearDown();
    }

    // The provider over the archives added so far: texture data from the
    // four texture archives, material records from `materials`.
    void OpenStore(uint32_t dxt, uint32_t etc, uint32_t mipped, uint32_t sprites, uint32_t materials) {
        m_provider = m_packs->Open();
        m_data = std::make_unique<graphics::MW7TextureDataProvider>(
            m_provider, m_packs->Settings(dxt), m_packs->Settings(etc), m_packs->Settings(mipped),
            m_packs->Settings(sprites));
        m_materialSource = std::make_unique<graphics::MW7MaterialRawProvider>(m_provider, m_packs->Settings(materials));
        m_materials.Initialise(m_materialSource.get());
    }
    void StartTextures() { m_textures.Initialise(&m_materials, m_provider, m_data.get()); }
    void DestroyStore() {
        if (!m_packs) return;
        m_textures.Destroy();
        m_data.reset();
        m_materialSource.reset();
        m_packs.reset();
    }

    // One level (or cube face) of a texture read back as RGBA bytes.
    std::vector<uint8_t> ReadLevel(const render::Texture& texture, GLenum target, uint32_t level, size_t texels) {
        render::ImmediateRenderContext& immediate = Primary().GetImmediateContext();
        render::ActiveTextureSaveRestore scope(immediate);
        immediate.BindTexture(texture, 0);
        std::vector<uint8_t> pixels(texels * 4, 0xCD);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(target, GLint(level), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return pixels;
    }

    std::unique_ptr<LocalPacks> m_packs;
    CaskResourceProvider* m_provider = nullptr;
    std::unique_ptr<graphics::MW7TextureDataProvider> m_data;
    std::unique_ptr<graphics::MW7MaterialRawProvider> m_materialSource;
    graphics::MaterialManager m_materials;
    graphics::TextureManager m_textures;
};

}  // namespace tvk::test
