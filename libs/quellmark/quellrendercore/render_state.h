#pragma once
// What passes between the logic thread and the render thread for one frame.
// The render core holds two: the logic thread writes one while the render
// thread reads the other, and the frame barrier's completion swaps them.
// Everything the logic thread writes in frame n is read by the render thread
// in frame n + 1; the statistics fields travel the other way.
//
// Of the per-frame lists the classic UI frame's and the version-7 model and
// light submissions are here; the classic triangle lists come with their
// path.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "graphics/marrow7/effects/volumetric/volumetric_scattering_effect.h"
#include "graphics/marrow7/lighting/ambientocclusion/ssao_params.h"
#include "graphics/marrow7/lighting/point_light.h"
#include "graphics/marrow7/materials/shadereffects/light_scattering_effect.h"
#include "graphics/marrow7/materials/shadereffects/sunlight_options.h"
#include "graphics/marrow7/materials/shaders/effect_list.h"
#include "graphics/marrow7/postprocesscontrol/post_process_controller.h"
#include "math/geometry/rect.h"
#include "math/vector/vector2.h"
#include "quellmark/quellrendercore/classic_model.h"
#include "quellmark/quellrendercore/mutation_tracked.h"
#include "quellmark/quellrendercore/renderable.h"
#include "tvl/containers/fixed_vector.h"
#include "quellmark/torvik3/cask/cask_types.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::heptar {
struct MapRebuildResults;
}

namespace tvk {

class RenderState {
public:
    struct CameraPos {
        void Set(int32_t x_, int32_t y_, int32_t z_, int32_t pitch_, int32_t yaw_, int32_t level_) {
            x = x_;
            y = y_;
            z = z_;
            pitch = pitch_;
            yaw = yaw_;
            level = level_;
        }
        int32_t x = 0;
        int32_t y = 0;
        int32_t z = 0;
        int32_t pitch = 0;
        int32_t yaw = 0;
        // The highest level the roof check leaves visible.
        int32_t level = 0;
    };

    // Window changes the logic thread asks for; a field counts only when its
    // bit is set in the change mask.
    struct WindowSetOptions {
        static constexpr int32_t CLIENT_SIZE = 1;
        static constexpr int32_t RESIZABLE = 2;
        static constexpr int32_t TOPMOST = 4;
        static constexpr int32_t MIN_CLIENT_SIZE = 8;
        static constexpr int32_t FULL_SCREEN = 16;
        static constexpr int32_t POSITION = 32;
        static constexpr int32_t ANTIALIASING = 64;

        int32_t m_minClientWidth = 0;
        int32_t m_minClientHeight = 0;
        int32_t m_clientWidth = 0;
        int32_t m_clientHeight = 0;
        int32_t m_windowX = 0;
        int32_t m_windowY = 0;
        bool m_resizable = false;
        bool m_topmost = false;
        bool m_fullScreen = false;
        int32_t m_antialiasingLevel = 0;
        int32_t m_changeMask = 0;
    };

    // The window as the render thread last measured it, and what it will be
    // once the pending requests are applied.
    struct WindowProperties {
        using MonitorList = fixed_vector<math::Rect<int>, 12>;

        math::Rect<int> GetWindowFrame(const WindowSetOptions& options) const;
        math::Rect<int> GetClientRect(const WindowSetOptions& options) const;
        bool GetIsFullScreen(const WindowSetOptions& options) const;
        bool GetIsMaximized() const { return m_isMaximized; }
        // The monitor holding the largest part of `rect` (ties: the earlier
        // one, so the first when none meets it). False with no monitors.
        bool GetMonitorWithLargestWindowPortion(const math::Rect<int>& rect, math::Rect<int>& monitor) const;
        // The right edge to which the window may grow over the monitors
        // beside its own.
        int GetRightMostScreenPointForWindowExpansion(const WindowSetOptions& options) const;
        bool IsEmpty() const { return *this == WindowProperties(); }
        bool operator==(const WindowProperties& other) const;
        bool operator!=(const WindowProperties& other) const { return !(*this == other); }
        void OverrideWithSetOptions(const WindowSetOptions& options);

        MonitorList m_monitors;
        math::Rect<int> m_windowFrame;
        math::Rect<int> m_clientRect;
        // The largest client size the work area of the window's screen
        // holds, its decoration counted (0 by 0 unknown).
        int m_largestClientWidth = 0;
        int m_largestClientHeight = 0;
        bool m_isMaximized = false;
        bool m_isFullScreen = false;
    };

    // One version-7 model instance as the logic thread resolved it; the
    // version-7 model path defines it. A sent record is never edited.
    struct ModelSubmissionHeptar;
    // A point light of the frame, placed in world units (y up), with the
    // type code of the entity that gave it.
    struct LightSubmissionHeptar {
        graphics::PointLight m_light;
        long long m_typeCode = 0;
    };
    // Where an interface model view of the version-7 path is drawn: its clip
    // rectangle in window pixels (y down), the screen point the model's
    // origin projects to, and the classic perspective factor (x and y are
    // multiplied by 512 x scale before the division by depth).
    struct OverlayViewportState {
        math::Rect<uint32_t> m_rect{0, 0, 0, 0};
        math::Vector2T<int> m_origin{0, 0};
        float m_scale = 1.0f;
    };
    // One such view: the model's record (a sent record is never edited) and
    // where it goes.
    struct OverlayHeptar {
        shared_ptr<ModelSubmissionHeptar> m_submission;
        OverlayViewportState m_viewport;
    };
    // The version-7 engine's effect and lighting options. The logic thread
    // edits its copy; at the flip the render thread applies the other and
    // hands it back, so the logic thread goes on from what is in force.
    // The tracked ones tell the render thread what the logic thread touched.
    struct HeptarOptions {
        quellmark::MutationTracked<graphics::EffectList> m_effectList;
        graphics::PostProcessController::Config m_postProcessConfig;
        graphics::SSAOParams m_ssaoParams;
        quellmark::MutationTracked<graphics::SimpleScatteringParams> m_lightScatteringParams{graphics::SimpleScatteringParams()};
        quellmark::MutationTracked<graphics::VolumetricScatteringParams> m_volumetricScatteringParams{
            graphics::VolumetricScatteringParams()};
        int32_t m_effectTransitionMilliseconds = 0;
        graphics::SunlightOptions m_sunlightOptions;
    };
    // Freed by the version-7 terrain's own deleter.
    using MapRebuildResultsPtr =
        std::unique_ptr<quellmark::heptar::MapRebuildResults, void (*)(quellmark::heptar::MapRebuildResults*)>;
    static constexpr size_t MAX_MODEL_SUBMISSIONS_HEPTAR = 32768;
    static constexpr size_t MAX_LIGHT_SUBMISSIONS_HEPTAR = 255;
    static constexpr size_t MAX_OVERLAYS_HEPTAR = 32768;

    static constexpr size_t MAX_RENDERABLES = 49152;

    RenderState() {
        m_modelSubmissionsHeptar.reserve(MAX_MODEL_SUBMISSIONS_HEPTAR);
        m_renderables.reserve(MAX_RENDERABLES);
    }
    RenderState(const RenderState&) = delete;
    RenderState& operator=(const RenderState&) = delete;

    CameraPos m_cameraPos;
    // The projection zoom in force while the render thread writes the
    // classic triangles; 0 outside that.
    int32_t m_zoom = 0;
    // 1: the version-7 engine draws the scene; 0: the classic path.
    int32_t m_usingHeptar = 0;
    bool m_showUI = true;
    bool m_showSkybox = false;
    // The client drew the 3-D game scene into this frame.
    bool m_sceneDrawn = false;
    // Version-7 models added, changed or removed this frame, in submission
    // order, and the frame's point lights; emptied by the render side when
    // it takes them.
    std::vector<shared_ptr<ModelSubmissionHeptar>> m_modelSubmissionsHeptar;
    // The terrain of the last map build, until the render side takes it.
    MapRebuildResultsPtr m_mapRebuildResults{nullptr, nullptr};
    fixed_vector<LightSubmissionHeptar, MAX_LIGHT_SUBMISSIONS_HEPTAR> m_lightSubmissionsHeptar;
    // Sprite images of classic textures (by image id) for the version-7
    // texture source; emptied by the render side when it takes them.
    std::unordered_map<int32_t, quellmark::torvik3::CaskPacketPtr> m_textureDataHeptar;
    // The version-7 interface model views of the frame, in drawing order
    // (at most MAX_OVERLAYS_HEPTAR); emptied by the render side when it
    // takes them.
    std::vector<OverlayHeptar> m_overlaysHeptar;
    // The classic path's draw list of the frame, in submission order; room
    // for MAX_RENDERABLES is made once and never grown. Cleared at the flip.
    std::vector<Renderable> m_renderables;
    // Classic models copied this frame, and the ids of those to free, for
    // the render thread.
    std::vector<std::pair<int, Model>> m_uploadedModels;
    std::vector<int> m_destroyedModels;
    WindowSetOptions m_windowSetOptions;
    WindowProperties m_windowProperties;
    HeptarOptions m_heptarOptions;
    // Per classic texture, its scroll offsets in texels (0 to 127).
    int32_t m_textureXOffsets[256] = {};
    int32_t m_textureYOffsets[256] = {};
    // Written at each flip into the logic side.
    bool m_wasRenderContextReady = false;
    int64_t m_lastNumVYRRenderables = 0;
    int64_t m_lastModelLitVYRTotal = 0;
};

// Empties a state's version-7 records: the models, lights and interface
// views of the frame and a map build's terrain not yet taken. At shut-down
// what they hold of the engine must go before the engine does.
void ReleaseHeptarRecords(RenderState& state);

}  // namespace tvk
