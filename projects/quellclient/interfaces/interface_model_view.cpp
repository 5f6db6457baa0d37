/*
 * Draws the 3D model shown inside an interface component. Draw picks one of three render paths,
 * gives up if that path's renderer is missing, has BuildModel make a model of the matching kind,
 * and hands it to DrawSoftware, DrawGpu or DrawHeptar. All three place the model through
 * GetDrawingPosition, so a component's angles, zoom and offsets are turned into a position in one
 * place. The two hardware paths also share GetGpuView, which turns the clip rectangle into scaled
 * pixels. A false result from Draw means that nothing was drawn.
 */
#include "quellclient/interfaces/interface_model_view.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/interfaces/component_values.h"
#include "quellclient/interfaces/interface_buttons.h"
#include "quellclient/scene/build_area.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/npc_table.h"
#include "quellclient/scene/player_table.h"
#include "quellclient/scene/scene_draw.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/quellrendercore/render_state.h"
#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/raster/software_pix3d.h"
#include "quellmark/torvik3/dash3d/render/heptar_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/render/model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/render/vyr_world_renderer.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/vd2lib/util/player_model.h"
#include "quellmark/vd2lib/util/temp_set_using_heptar.h"

namespace tvk::quellmark {

// Splits the zoom distance along the pitched view axis into a vertical and a depth part, using
// 16-bit fixed point tables. With a sine entry of 32768 and a zoom of 600, sy is (32768 * 600) >>
// 16 = 300.
InterfaceModelView::CameraTerms InterfaceModelView::GetCameraTerms(int32_t xAngle, int32_t zoom) {
    const auto& sine = dash3d::Pix3D::GetSinTable();
    const auto& cosine = dash3d::Pix3D::GetCosTable();
    // The mask wraps the angle into the 2048-step circle, negative ones included: -1 becomes 2047,
    // so the table index stays in range.
    const size_t a = size_t(xAngle & 2047);
    // The product is taken in 64 bits because an entry of 65536 times a zoom of 32768 or more no
    // longer fits in 32.
    return {int32_t((int64_t(sine[a]) * zoom) >> 16), int32_t((int64_t(cosine[a]) * zoom) >> 16)};
}

// Older components (m_if3 false) use the camera terms alone and ignore the offsets and halfHeight.
// For the others halfHeight goes into y only, while m_modelYOffset is added to both y and z: with
// sy 300, halfHeight 50 and an offset of 10, y is 360 and z is sz + 10.
math::Vector3T<int> InterfaceModelView::GetDrawingPosition(const vd2lib::IfType& c, int32_t halfHeight) {
    const CameraTerms t = GetCameraTerms(c.m_modelXAngle, c.m_modelZoom);
    if (!c.m_if3) return {0, t.sy, t.sz};
    return {c.m_modelXOffset, t.sy + halfHeight + c.m_modelYOffset, t.sz + c.m_modelYOffset};
}

// Scales the clip edges to screen pixels. At zoom 1.5, edges 10 and 101 become 15 and 152, the
// centre (15 + 152) / 2 = 83 and renderZoom 768.
InterfaceModelView::GpuView InterfaceModelView::GetGpuView(int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                                                           int32_t clipBottom, float zoom) {
    GpuView v;
    // Edges are rounded one by one, rather than a position and a size, so two rectangles that
    // share an edge still meet on the same pixel after scaling.
    const auto scaled = [zoom](int32_t edge) { return int32_t(std::lround(double(edge) * double(zoom))); };
    v.left = scaled(clipLeft);
    v.top = scaled(clipTop);
    v.right = scaled(clipRight);
    v.bottom = scaled(clipBottom);
    v.centreX = (v.left + v.right) / 2;
    v.centreY = (v.top + v.bottom) / 2;
    v.renderZoom = int32_t(zoom * 512.0f);
    v.scale = zoom;
    return v;
}

// Components without m_modelFlag stay on the software path whatever the build area uses; the
// others follow the renderer of the build area.
InterfaceModelView::Path InterfaceModelView::ChoosePath(Client& client, const vd2lib::IfType& c) {
    if (!c.m_modelFlag) return Path::SOFTWARE;
    return client.GetBuildArea().IsUsingHeptar() ? Path::HEPTAR : Path::GPU_TOOLKIT;
}

// Returns null when there is nothing to draw this time. halfHeight is an output that stays 0 for
// everything but objects. An object id takes precedence over the model kind, so the kind is looked
// at only when m_objId is negative.
shared_ptr<dash3d::ModelLit> InterfaceModelView::BuildModel(Client& client, vd2lib::IfType& c, bool wantHeptar,
                                                            int32_t& halfHeight) {
    halfHeight = 0;
    // Must stay in scope until the end: every model getter below runs under this setting, and the
    // assertion before the return checks that the model came out in the requested kind.
    const vd2lib::TempSetUsingHeptar modelKind(wantHeptar);
    ClientPlayer* self = client.GetPlayerTable().GetLocalPlayer();
    const bool active = ComponentValues(client).GetIfActive(c);
    const int32_t seqId = active ? c.m_activeAnim : c.m_anim;
    const shared_ptr<configdecoder::SeqType> seq =
        seqId >= 0 ? configdecoder::SeqType::List(seqId) : shared_ptr<configdecoder::SeqType>();
    const int32_t kind = active ? c.m_activeModelType : c.m_modelType;
    const int32_t id = active ? c.m_activeModelId : c.m_modelId;
    shared_ptr<dash3d::ModelLit> model;
    if (c.m_objId >= 0) {
        const shared_ptr<configdecoder::ObjType> obj =
            configdecoder::ObjType::GetStackSizeAlt(configdecoder::ObjType::List(c.m_objId), c.m_objCount);
        if (obj) model = obj->GetModelLit(c.m_objCount);
        // No object model yet: the component is reported as updated and this draw is skipped.
        if (!model) {
            client.ComponentUpdated(&c);
            return {};
        }
        // Computed before m_height is read, so that the half height belongs to this very model; a
        // height of 101 gives 50.
        model->CalcBoundingCylinder();
        halfHeight = model->m_height / 2;
    } else if (kind == KIND_LOCAL_PLAYER) {
        // A non-zero id shows the local player as it currently looks, or nothing while there is
        // none; id 0 shows the design model of the interface buttons.
        if (id != 0) {
            if (self) model = self->GetTempModel(client.GetGameSession().GetLoopCycle());
        } else {
            model = client.GetInterfaceButtons().GetDesignModel().GetTempModel(nullptr, -1, nullptr, -1);
        }
    } else if (kind == KIND_APPEARANCE) {
        if (!c.m_playerModel) {
            LOG_ERROR("Trying to render a null PlayerModel");
            return {};
        }
        // The appearance stands in the local player's ready animation; without a local player, or
        // with a negative m_readyAnim, no sequence is passed.
        const shared_ptr<configdecoder::SeqType> ready =
            self && self->m_readyAnim >= 0 ? configdecoder::SeqType::List(self->m_readyAnim) : nullptr;
        model = c.m_playerModel->GetTempModel(ready.get(), self ? self->m_moveAnimFrame : 0, nullptr, 0);
    } else {
        const ClientNpc* npc = nullptr;
        // Owns the NPC for the rest of this branch, since npc is only a raw pointer into it.
        shared_ptr<ClientNpc> held;
        if (kind == KIND_NPC_HEAD) {
            held = client.GetNpcTable().GetNpc(id);
            npc = held.get();
        }
        // Tells a model that is still not ready, which reports the component as updated, from one
        // that simply does not exist, which returns null without a report.
        bool ready = true;
        model = c.GetTempModel(seq.get(), c.m_animFrame, active, self ? self->m_appearance.get() : nullptr, ready,
                               npc && npc->m_type ? npc->m_type.get() : nullptr,
                               npc ? npc->GetHeadCustomisation() : nullptr);
        if (!ready) {
            client.ComponentUpdated(&c);
            return {};
        }
    }
    if (model) TVK_ASSERT_MSG(model->IsForHeptar() == wantHeptar, "m->IsForHeptar() == wantHeptar");
    return model;
}

bool InterfaceModelView::Draw(Client& client, vd2lib::IfType& c, int32_t x, int32_t y, int32_t clipLeft,
                              int32_t clipTop, int32_t clipRight, int32_t clipBottom, dash3d::SoftwarePix3D* pix3D,
                              dash3d::ModelLitRenderer<dash3d::SoftwarePix3D>* renderer) {
    const Path path = ChoosePath(client, c);
    // May be null on the other two paths, so it is tested only where the GPU path needs it and
    // again when the zoom is read.
    graphics::VYRPixToolkit* toolkit = client.GetPixToolkit();
    dash3d::HeptarModelLitRenderer* heptar = client.GetBuildArea().GetHeptarRenderer();
    // Only a path that can draw builds a model.
    if (path == Path::SOFTWARE && (pix3D == nullptr || renderer == nullptr)) return false;
    if (path == Path::GPU_TOOLKIT && (toolkit == nullptr || QuellRenderCore_Impl::GetCore() == nullptr)) return false;
    if (path == Path::HEPTAR && heptar == nullptr) return false;
    // BuildModel's own setting ends when it returns; this one also covers the drawing that
    // follows.
    const vd2lib::TempSetUsingHeptar modelKind(path == Path::HEPTAR);
    int32_t halfHeight = 0;
    const shared_ptr<dash3d::ModelLit> model = BuildModel(client, c, path == Path::HEPTAR, halfHeight);
    if (!model) return false;
    // The software path works in unscaled interface coordinates and does not use the clip
    // arguments, so it leaves before the scaled view is computed.
    if (path == Path::SOFTWARE) {
        DrawSoftware(*pix3D, *renderer, c, *model, x, y, halfHeight);
        return true;
    }
    const float zoom = toolkit ? toolkit->GetScreen().GetClampedZoomValue() : 1.0f;
    const GpuView view = GetGpuView(clipLeft, clipTop, clipRight, clipBottom, zoom);
    if (path == Path::GPU_TOOLKIT) {
        DrawGpu(*toolkit, c, *model, view, halfHeight, client.GetGameSession().GetLoopCycle());
    } else {
        const SceneDraw::Viewport& gameView = client.GetSceneDraw().GetViewport();
        DrawHeptar(*heptar, c, *model, view, gameView.x, gameView.y, halfHeight);
    }
    return true;
}

// The camera gets only the pitch; the fixed pair 0 and 65536 is the sine and cosine of a zero
// angle, so the turn comes from the model's y angle alone.
void InterfaceModelView::DrawGpu(graphics::VYRPixToolkit& toolkit, const vd2lib::IfType& c, dash3d::ModelLit& model,
                                 const GpuView& view, int32_t halfHeight, int32_t loopCycle) {
    dash3d::VYRPix3D& pix3D = *toolkit.GetPix3D();
    pix3D.SetClipping(view.left, view.top, view.right, view.bottom);
    pix3D.SetRenderClipping();
    pix3D.SetRenderOrigin(view.centreX, view.centreY);
    pix3D.SetRenderZoom(view.renderZoom, 60);
    // As on the software path, the x angle pitches the view and the y angle
    // turns the model: the drawing position lies on the pitched view's axis,
    // so a camera turned by the y angle would put the model off its centre.
    const size_t pitch = size_t(c.m_modelXAngle & 2047);
    const int sinPitch = dash3d::Pix3D::GetSinTable()[pitch], cosPitch = dash3d::Pix3D::GetCosTable()[pitch];
    const math::Vector3T<int> at = GetDrawingPosition(c, halfHeight);
    toolkit.getWorldRenderer().GetModelLitRenderer()->WorldRender(model, c.m_modelYAngle & 2047, sinPitch, cosPitch,
                                                                  0, 65536, at.x, at.y, at.z, 0, loopCycle,
                                                                  RenderableOverlay(), false);
    // The toolkit is shared, so the origin set above must not carry over into whatever is drawn
    // next.
    pix3D.ResetOrigin();
}

void InterfaceModelView::DrawHeptar(dash3d::HeptarModelLitRenderer& renderer, const vd2lib::IfType& c,
                                    dash3d::ModelLit& model, const GpuView& view, int32_t viewX, int32_t viewY,
                                    int32_t halfHeight) {
    RenderState::OverlayViewportState viewport;
    // A rectangle that starts left of or above the game view is cut at its
    // edge: the viewport is in unsigned window pixels.
    const int32_t left = std::max(view.left - viewX, 0), top = std::max(view.top - viewY, 0);
    viewport.m_rect = math::Rect<uint32_t>(uint32_t(left), uint32_t(top),
                                           uint32_t(std::max(view.right - viewX - left, 0)),
                                           uint32_t(std::max(view.bottom - viewY - top, 0)));
    // Taken from the uncut edges, so cutting the viewport does not move the model's centre.
    viewport.m_origin = math::Vector2T<int>(view.centreX, view.centreY);
    viewport.m_scale = view.scale;
    renderer.SubmitOverlayModel(model, c.m_modelXAngle, c.m_modelYAngle, GetDrawingPosition(c, halfHeight), viewport);
}

void InterfaceModelView::DrawSoftware(dash3d::SoftwarePix3D& pix3D,
                                      dash3d::ModelLitRenderer<dash3d::SoftwarePix3D>& renderer,
                                      const vd2lib::IfType& c, dash3d::ModelLit& model, int32_t x, int32_t y,
                                      int32_t halfHeight) {
    TVK_ASSERT_MSG(model.IsForHeptar() == false, "m->IsForHeptar() == false");
    // Still needed where the assertion does not stop the program: a model of the other kind is
    // dropped instead of reaching this renderer.
    if (model.IsForHeptar()) return;
    // The origin is the middle of the component, so x 100 and a width of 51 give 125.
    pix3D.SetOrigin(x + c.m_renderWidth / 2, y + c.m_renderHeight / 2);
    const math::Vector3T<int> at = GetDrawingPosition(c, halfHeight);
    // Older components have no z angle, so 0 is passed. The orthographic call takes the zoom as
    // well, because without perspective the distance in at.z cannot change the model's size.
    if (!c.m_if3)
        renderer.ObjRender(model, 0, c.m_modelYAngle, 0, c.m_modelXAngle, at.x, at.y, at.z);
    else if (c.m_modelOrthographic)
        renderer.ObjRenderOrthog(model, 0, c.m_modelYAngle, c.m_modelZAngle, c.m_modelXAngle, at.x, at.y, at.z,
                                 c.m_modelZoom);
    else
        renderer.ObjRender(model, 0, c.m_modelYAngle, c.m_modelZAngle, c.m_modelXAngle, at.x, at.y, at.z);
    pix3D.ResetOrigin();
}

}  // namespace tvk::quellmark
