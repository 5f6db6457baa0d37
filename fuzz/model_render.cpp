// The lit-model renderer on a stored model record, as item views and the
// scene draw it: the first seven bytes are the harness's (which call, yaw,
// pitch and depth), the rest is the record. Whatever the record holds (face
// counts past the scratch arrays, priorities outside 0 to 11, depths past a
// bucket, corners behind the eye), drawing stays inside the arrays and the
// item buffer, and one model picks at most once.
#include "fuzz_registry.h"
#include <cstdint>
#include <memory>

#include "fuzz_input.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/graphics/offscreen/offscreen_software_pix_toolkit.h"

using namespace tvk::quellmark::dash3d;

TVK_FUZZ_TARGET(model_render) {
    static const bool tables = (Pix3D::InitTables(), Pix3D::InitColourTable(0.8), ModelUnlitImpl::Init(), true);
    (void)tables;
    static auto* toolkit = new tvk::quellmark::graphics::OffscreenSoftwarePixToolkit();
    tvk::fuzz::FuzzInput in(data, size);
    const uint8_t mode = in.Byte();
    const int yaw = in.U16() & 2047, pitch = in.U16() & 2047;
    const int depth = int16_t(in.U16());
    const std::string_view record = in.Rest();
    auto model = tvk::make_shared<ModelUnlitImpl>(reinterpret_cast<const uint8_t*>(record.data()), record.size(), 1);
    if (model->m_numFaces == 0) return 0;
    tvk::shared_ptr<ModelLit> lit = model->Light(64, 768, -50, -10, -50);
    FUZZ_CHECK(lit);
    toolkit->SetScreenSize(36, 32);
    SoftwarePix3D& pix = *toolkit->GetPix3D();
    pix.SetOrigin(16, 16);
    pix.SetLowDetail(false);
    pix.SetRenderDepth(3500);
    SoftwareModelLitRenderer& renderer = *toolkit->GetWorldRenderer().GetModelLitRenderer();
    switch (mode % 3) {
        case 0:
            renderer.ObjRender(*lit, pitch, yaw, mode, pitch, 0, 0, depth);
            break;
        case 1:
            renderer.ObjRenderOrthog(*lit, pitch, yaw, mode, pitch, 0, 0, depth, depth);
            break;
        default:
            MousePickingHelper::m_useAABBMouseCheck = (mode & 8) != 0;
            MousePickingHelper::SetMouseCoords(16 + (mode >> 4), 16, true);
            renderer.WorldRender(*lit, yaw, Pix3D::GetSinTable()[size_t(pitch)], Pix3D::GetCosTable()[size_t(pitch)],
                                 0, 65536, 0, 0, depth, 1 << 16, 0, tvk::RenderableOverlay(), false);
            FUZZ_CHECK(MousePickingHelper::GetPickedEntityCount() <= 1);
            break;
    }
    return 0;
}
