#pragma once
// The version-7 engine's part of the render-thread facade: the engine core
// (made when the path is first used), the resource provider the engine is
// made over, which serves nothing (the path's assets come from the classic
// store through the material and texture sources), and the gamma the
// texture source corrects with.
#include <memory>

#include "graphics/marrow7/mw7_core.h"
#include "quellmark/quellrendercore/heptar/no_cask_resource_provider.h"
#include "quellmark/quellrendercore/render_thread_common.h"

namespace tvk::quellmark {

namespace heptar {
class QuellRenderCore_TextureDataProvider;
}

class QuellRenderCore_RenderThread_Heptar : public virtual QuellRenderCore_RenderThread_Common {
public:
    // Render thread only: "The MW7 renderer may only be accessed from the
    // render thread."
    static QuellRenderCore_RenderThread_Heptar& Instance();

    QuellRenderCore_RenderThread_Heptar() = default;
    QuellRenderCore_RenderThread_Heptar(const QuellRenderCore_RenderThread_Heptar&) = delete;
    QuellRenderCore_RenderThread_Heptar& operator=(const QuellRenderCore_RenderThread_Heptar&) = delete;

    // Null until the version-7 path has been initialised.
    ::tvk::graphics::MW7Core* GetMW7Core() const { return m_mw7Core.get(); }
    CaskResourceProvider& GetNoCaskResourceProvider() { return m_resourceProvider; }

    // Once per frame with the renderer's gamma: a new value is stored in
    // the texture source, and the engine makes every atlas and texture
    // again with it. The same value does nothing.
    void UpdateGamma(float gamma);
    // The same against a given source and core (the core may be null);
    // true when it changed anything.
    static bool UpdateGamma(float gamma, heptar::QuellRenderCore_TextureDataProvider& textures,
                            ::tvk::graphics::MW7Core* core);

    // The eight archives of the engine, from the store's fixed settings
    // (which must have been made).
    static ::tvk::graphics::MW7GraphicsArchiveBundle MakeArchiveBundle();

protected:
    virtual ~QuellRenderCore_RenderThread_Heptar();

    NoCaskResourceProvider m_resourceProvider;
    std::unique_ptr<::tvk::graphics::MW7Core> m_mw7Core;
};

}  // namespace tvk::quellmark
