#include "quellmark/quellrendercore/render_thread_heptar.h"

#include "cask/store/cask_archive.h"
#include "core/assert.h"
#include "quellmark/quellrendercore/heptar/quell_render_core_texture_data_provider.h"
#include "quellmark/quellrendercore/quell_render_core.h"

namespace tvk::quellmark {

QuellRenderCore_RenderThread_Heptar::~QuellRenderCore_RenderThread_Heptar() = default;

QuellRenderCore_RenderThread_Heptar& QuellRenderCore_RenderThread_Heptar::Instance() {
    TVK_ASSERT_MSG(QuellRenderCore_RenderThread::Instance().IsRenderThread(),
                   "The MW7 renderer may only be accessed from the render thread.");
    return QuellRenderCore_RenderThread::Instance();
}

void QuellRenderCore_RenderThread_Heptar::UpdateGamma(float gamma) { UpdateGamma(gamma, tdp, m_mw7Core.get()); }

bool QuellRenderCore_RenderThread_Heptar::UpdateGamma(float gamma, heptar::QuellRenderCore_TextureDataProvider& textures,
                                                     graphics::MW7Core* core) {
    if (gamma == textures.GetGamma()) return false;
    textures.SetGamma(gamma);
    if (core != nullptr) {
        graphics::TextureManager& manager = core->GetTextureManager();
        manager.GetTextureAtlasManager().RebuildAtlases(false);
        manager.ClearCaches();
    }
    return true;
}

graphics::MW7GraphicsArchiveBundle QuellRenderCore_RenderThread_Heptar::MakeArchiveBundle() {
    TVK_ASSERT_MSG(CaskArchive::CASK_TEXTURES_DXT != nullptr, "The store's archive settings are made first");
    return graphics::MW7GraphicsArchiveBundle{
        *CaskArchive::CASK_TEXTURES_DXT,     *CaskArchive::CASK_TEXTURES_ETC,
        *CaskArchive::CASK_TEXTURES_PNG_MIPPED, *CaskArchive::CASK_SPRITES,
        *CaskArchive::CASK_MATERIALS,        *CaskArchive::CASK_CONFIG_BILLBOARD,
        *CaskArchive::CASK_CONFIG_PARTICLE,  *CaskArchive::CASK_VFX};
}

}  // namespace tvk::quellmark
