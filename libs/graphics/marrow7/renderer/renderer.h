#pragma once
// Turns a view into pixels: gathers drawable elements from its drawables
// (and, in derived renderers, from the scene graph) into the sorted per-pass
// groups of its queue, prepares the view's passes and runs the selected
// ones. Used on the render thread only.
#include <vector>

#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/scenegraph/graph_entity_transform_data.h"
#include "graphics/marrow7/renderer/render_pass_type.h"

namespace tvk::render {
class RenderContext;
}

namespace tvk::graphics {

class GraphRoot;
class SceneViewData;

// Gathers elements like a drawable; nothing in the engine derives one yet.
class DrawableList {
public:
    virtual ~DrawableList() = default;
    virtual void GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                        const EffectManager& effects) = 0;
};

// The forward-lighting pass's class-wide choice of material-first sorting.
struct ForwardLightingPassSettings {
    static inline bool m_sortByMaterial = true;
    // What models gather for the lit passes, by group and material kind.
    static inline bool m_DrawOpaque = true;
    static inline bool m_DrawAlphaTested = true;
    static inline bool m_DrawRefracted = true;
    static inline bool m_DrawAlphaBlended = true;
    static inline bool m_DrawMW7Materials = true;
    static inline bool m_DrawMW5Materials = true;
};

class Renderer {
public:
    Renderer(MW7Core* core, const DrawableQueue::ConfigList& configs, size_t drawableReserve,
             size_t drawableListReserve);
    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Hooks of the world scenes' graph walks; the base gathers nothing.
    virtual void GatherSceneGraphDrawableElements(unsigned frameStamp, const SceneViewData& view, GraphRoot* root,
                                                  int viewIndex, EffectManager& effects);
    virtual void GatherSceneGraphDrawableElements(const GraphEntityList& entities, const SceneViewData& view,
                                                  GraphRoot* root, EffectManager& effects);

    void AddDrawable(Drawable* drawable);
    void RemoveDrawable(Drawable* drawable);
    void AddDrawableList(DrawableList* list);
    void RemoveDrawableList(DrawableList* list);
    const std::vector<Drawable*>& GetDrawables() const { return m_drawables; }
    const std::vector<DrawableList*>& GetDrawableLists() const { return m_drawableLists; }

    // Scene-graph form: gathers from the stamped graph, prepares and runs every pass.
    void RenderView(unsigned frameStamp, int viewIndex, const SceneViewData& view, GraphRoot* root,
                    EffectManager& effects, bool debug);
    // Entity-list form: prepares and runs only the selected passes.
    void RenderView(const GraphEntityList& entities, const SceneViewData& view, GraphRoot* root,
                    EffectManager& effects, bool debug, RenderPassBitSet passes);
    // Queue form: no gathering; every pass is prepared, the selected ones run.
    void RenderView(const SceneViewData& view, EffectManager& effects, bool debug, RenderPassBitSet passes);

    void GatherDrawableElements(unsigned frameStamp, const SceneViewData& view, GraphRoot* root, int viewIndex,
                                EffectManager& effects);
    void GatherDrawableElements(const GraphEntityList& entities, const SceneViewData& view, GraphRoot* root,
                                EffectManager& effects);
    void RenderViewBegin(const SceneViewData& view, EffectManager& effects, RenderPassBitSet passes);
    void RenderViewRenderPasses(const SceneViewData& view, render::RenderContext& context, bool debug,
                                EffectManager& effects, RenderPassBitSet passes);
    void RenderViewEnd() {}
    void SetupDrawableGroups();

    DrawableQueue& GetDrawableQueue() { return m_drawableQueue; }
    MW7Core* GetCore() const { return m_mw7Core; }

private:
    void GatherFromDrawables(const SceneViewData& view, EffectManager& effects);

    MW7Core* m_mw7Core;
    std::vector<DrawableList*> m_drawableLists;
    std::vector<Drawable*> m_drawables;
    DrawableQueue m_drawableQueue;
};

}  // namespace tvk::graphics
