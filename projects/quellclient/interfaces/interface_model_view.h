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
class ModelLit;
class SoftwarePix3D;
template <class TPix3D>
class ModelLitRenderer;
}  // namespace dash3d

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

    // The model a component shows, built for the version-7 renderer when
    // wantHeptar is set; null when nothing is drawn this time (still
    // loading: the component is marked updated; an empty appearance is
    // logged). halfHeight gets the raise of an object's model.
    static shared_ptr<dash3d::ModelLit> BuildModel(Client& client, vd2lib::IfType& component, bool wantHeptar,
                                                   int32_t& halfHeight);

    // The software path: the model centred on the component drawn at
    // (x, y). A version-7 model here is a programming error.
    static void DrawSoftware(dash3d::SoftwarePix3D& pix3D, dash3d::ModelLitRenderer<dash3d::SoftwarePix3D>& renderer,
                             const vd2lib::IfType& component, dash3d::ModelLit& model, int32_t x, int32_t y,
                             int32_t halfHeight);
};

}  // namespace tvk::quellmark
