#pragma once
// A model component's view: which model it shows (an object, the local
// player, a server-sent appearance, an NPC's head or a model of the config
// archive), where the model sits in front of the view's camera (its angles,
// offsets and zoom), and how the view is handed to each drawing path: the
// software rasteriser draws it centred in the component; the GPU paths get
// the caller's clip rectangle scaled by the interface zoom, its centre and
// the zoom, and centre the model there. Logic thread, while the interface
// is drawn.
#include <cstdint>

#include "math/vector/vector3.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark {

class Client;
namespace vd2lib {
class IfType;
class PlayerModel;
}  // namespace vd2lib
namespace dash3d {
class HeptarModelLitRenderer;
class ModelLit;
class SoftwarePix3D;
template <class TPix3D>
class ModelLitRenderer;
}  // namespace dash3d
namespace graphics {
class VYRPixToolkit;
}

class InterfaceModelView {
public:
    // Model kinds a component names.
    static constexpr int32_t KIND_LOCAL_PLAYER = 5;
    static constexpr int32_t KIND_NPC_HEAD = 6;
    static constexpr int32_t KIND_APPEARANCE = 7;

    // The camera's height and depth terms of the x angle at a zoom.
    struct CameraTerms {
        int32_t sy = 0;
        int32_t sz = 0;
    };
    static CameraTerms GetCameraTerms(int32_t xAngle, int32_t zoom);
    // Where the model is drawn: the newer format with its offsets and the
    // model's half height raise, the older one from the terms alone.
    static math::Vector3T<int> GetDrawingPosition(const vd2lib::IfType& component, int32_t halfHeight);

    // The GPU paths' view: the clip rectangle scaled by the interface zoom
    // f (each edge rounded), its integer centre, and the render zoom.
    struct GpuView {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        int32_t centreX = 0, centreY = 0;
        int32_t renderZoom = 0;  // (int)(f * 512), for the toolkit
        float scale = 1.0f;      // f, for the version-7 renderer
    };
    static GpuView GetGpuView(int32_t clipLeft, int32_t clipTop, int32_t clipRight, int32_t clipBottom, float zoom);

    // Which renderer draws a component's model: the software rasteriser
    // with the GPU flag clear; with it set, the version-7 renderer when the
    // client uses it, else the GPU toolkit's 3-D interface.
    enum class Path { SOFTWARE, GPU_TOOLKIT, HEPTAR };
    static Path ChoosePath(Client& client, const vd2lib::IfType& component);

    // The model a component shows, built for the version-7 renderer when
    // wantHeptar is set; null when nothing is drawn this time (still
    // loading: the component is marked updated; an empty appearance is
    // logged). halfHeight gets the raise of an object's model. While the
    // component is active it shows its active model and sequence.
    static shared_ptr<dash3d::ModelLit> BuildModel(Client& client, vd2lib::IfType& component, bool wantHeptar,
                                                   int32_t& halfHeight);

    // A model component drawn at (x, y) inside the caller's clip rectangle,
    // on the path ChoosePath gives; the software path draws through the
    // given rasteriser and model renderer (without them it draws nothing).
    // False when nothing was drawn (no renderer for the path, or the model
    // still loading).
    static bool Draw(Client& client, vd2lib::IfType& component, int32_t x, int32_t y, int32_t clipLeft,
                     int32_t clipTop, int32_t clipRight, int32_t clipBottom, dash3d::SoftwarePix3D* pix3D,
                     dash3d::ModelLitRenderer<dash3d::SoftwarePix3D>* renderer);

    // The software path: the model centred on the component drawn at
    // (x, y). A version-7 model here is a programming error.
    static void DrawSoftware(dash3d::SoftwarePix3D& pix3D, dash3d::ModelLitRenderer<dash3d::SoftwarePix3D>& renderer,
                             const vd2lib::IfType& component, dash3d::ModelLit& model, int32_t x, int32_t y,
                             int32_t halfHeight);
    // The GPU toolkit's path: its 3-D interface gets the view's rectangle as
    // clip, its centre as the render origin and its zoom, and the model is
    // drawn as a scene model seen at the component's x and y angles.
    static void DrawGpu(graphics::VYRPixToolkit& toolkit, const vd2lib::IfType& component, dash3d::ModelLit& model,
                        const GpuView& view, int32_t halfHeight, int32_t loopCycle);
    // The version-7 path: the model goes to the renderer as an overlay in
    // the view's rectangle, moved by minus the game view's top-left corner
    // (viewX, viewY).
    static void DrawHeptar(dash3d::HeptarModelLitRenderer& renderer, const vd2lib::IfType& component,
                           dash3d::ModelLit& model, const GpuView& view, int32_t viewX, int32_t viewY,
                           int32_t halfHeight);
};

}  // namespace tvk::quellmark
