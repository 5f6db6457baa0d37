// The label-animation frame decoder on a frame file as the frames archive
// hands it over, against a base of every transform type, then applied to a
// small labelled model. A damaged frame is empty; a decoded one names only
// transforms of its base.
#include "fuzz_registry.h"
#include <cstdint>

#include "cachegen/anim_encoder.h"
#include "fuzz_input.h"
#include "quellmark/torvik3/dash3d/anim/anim_frame.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"

using namespace tvk::quellmark::dash3d;

TVK_FUZZ_TARGET(anim_frame) {
    static const tvk::shared_ptr<AnimBase> base = [] {
        Pix3D::InitTables();
        tvk::cachegen::AnimBaseRecord r;
        r.types = {0, 1, 2, 3, 4, 5, 0, 2};
        r.labels = {{0}, {1}, {0, 1}, {1}, {0}, {0}, {3}, {1, 200}};
        const std::vector<uint8_t> bytes = tvk::cachegen::EncodeAnimBase(r);
        tvk::quellmark::GamePacket p(bytes.data(), bytes.size());
        return tvk::make_shared<AnimBase>(1, p);
    }();
    AnimFrame frame(tvk::make_shared<tvk::quellmark::GamePacket>(data, size), base);
    for (int j = 0; j < frame.GetCount(); ++j) FUZZ_CHECK(frame.GetTransform(j) >= 0 && frame.GetTransform(j) < base->GetNumT());
    auto m = tvk::make_shared<ModelUnlitImpl>(3, 1, 0);
    m->AddPoint(0, 100, 0);
    m->AddPoint(1000, -50, 7);
    m->AddPoint(-3, 4, 5);
    m->AddFace(0, 1, 2, 0, -1, 0, -1);
    m->m_vertexLabels = tvk::make_shared<tvk::Array<int32_t>>(3, 1);
    m->m_faceLabels = tvk::make_shared<tvk::Array<int32_t>>(1, 0);
    m->m_faceAlpha = tvk::make_shared<tvk::Array<int8_t>>(1, int8_t(100));
    m->ApplyFrame(frame);
    frame.ResizePrecise(3, 2);
    return 0;
}
