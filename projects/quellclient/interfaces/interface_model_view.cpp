#include "quellclient/interfaces/interface_model_view.h"

#include <cmath>

#include "core/assert.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/client_player.h"
#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/raster/software_pix3d.h"
#include "quellmark/torvik3/dash3d/render/model_lit_renderer.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/vd2lib/util/player_model.h"

namespace tvk::quellmark {

InterfaceModelView::CameraTerms InterfaceModelView::GetCameraTerms(int32_t xAngle, int32_t zoom) {
    const auto& sine = dash3d::Pix3D::GetSinTable();
    const auto& cosine = dash3d::Pix3D::GetCosTable();
    const size_t a = size_t(xAngle & 2047);
    return {int32_t((int64_t(sine[a]) * zoom) >> 16), int32_t((int64_t(cosine[a]) * zoom) >> 16)};
}

math::Vector3T<int> InterfaceModelView::GetDrawingPosition(const vd2lib::IfType& c, int32_t halfHeight) {
    const CameraTerms t = GetCameraTerms(c.m_modelXAngle, c.m_modelZoom);
    if (!c.m_if3) return {0, t.sy, t.sz};
    return {c.m_modelXOffset, t.sy + halfHeight + c.m_modelYOffset, t.sz + c.m_modelYOffset};
}

InterfaceModelView::GpuView InterfaceModelView::GetGpuView(int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                                                           int32_t clipBottom, float zoom) {
    GpuView v;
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

shared_ptr<dash3d::ModelLit> InterfaceModelView::BuildModel(Client& client, vd2lib::IfType& c, bool wantHeptar,
                                                            int32_t& halfHeight) {
    halfHeight = 0;
    const ClientPlayer* self = client.GetPlayerTable().GetLocalPlayer();
    // Whether the component shows its active state is the value programs'
    // business, which this view does not evaluate: the plain animation.
    const shared_ptr<configdecoder::SeqType> seq =
        c.m_anim >= 0 ? configdecoder::SeqType::List(c.m_anim) : shared_ptr<configdecoder::SeqType>();
    shared_ptr<dash3d::ModelLit> model;
    if (c.m_objId >= 0) {
        const shared_ptr<configdecoder::ObjType> obj =
            configdecoder::ObjType::GetStackSizeAlt(configdecoder::ObjType::List(c.m_objId), c.m_objCount);
        if (obj) model = obj->GetModelLit(c.m_objCount);
        if (!model) {
            client.ComponentUpdated(&c);
            return {};
        }
        model->CalcBoundingCylinder();
        halfHeight = model->m_height / 2;
    } else if (c.m_modelType == KIND_APPEARANCE) {
        if (!c.m_playerModel) {
            LOG_ERROR("Trying to render a null PlayerModel");
            return {};
        }
        const shared_ptr<configdecoder::SeqType> ready =
            self && self->m_readyAnim >= 0 ? configdecoder::SeqType::List(self->m_readyAnim) : nullptr;
        model = c.m_playerModel->GetTempModel(ready.get(), self ? self->m_moveAnimFrame : 0, nullptr, 0);
    } else {
        const ClientNpc* npc = nullptr;
        shared_ptr<ClientNpc> held;
        if (c.m_modelType == KIND_NPC_HEAD) {
            held = client.GetNpcTable().GetNpc(c.m_modelId);
            npc = held.get();
        }
        bool ready = true;
        model = c.GetTempModel(seq.get(), c.m_animFrame, false, self ? self->m_appearance.get() : nullptr, ready,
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

void InterfaceModelView::DrawSoftware(dash3d::SoftwarePix3D& pix3D,
                                      dash3d::ModelLitRenderer<dash3d::SoftwarePix3D>& renderer,
                                      const vd2lib::IfType& c, dash3d::ModelLit& model, int32_t x, int32_t y,
                                      int32_t halfHeight) {
    TVK_ASSERT_MSG(model.IsForHeptar() == false, "m->IsForHeptar() == false");
    if (model.IsForHeptar()) return;
    pix3D.SetOrigin(x + c.m_renderWidth / 2, y + c.m_renderHeight / 2);
    const math::Vector3T<int> at = GetDrawingPosition(c, halfHeight);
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
