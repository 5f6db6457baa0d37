#pragma once
// Fixtures of the model renderer tests: the off-screen toolkit on an item
// buffer, lit models made from records of our model encoder, and small lit
// models built field by field to show one rule at a time.
#include <memory>
#include <string>

#include "cachegen/model_encoder.h"
#include "golden_image.h"
#include "math/random/random.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/graphics/offscreen/offscreen_software_pix_toolkit.h"

namespace tvk::quellmark::graphics::test {

using dash3d::ModelLitImpl;

// Fixed tables: the colour table's exponent has a random part, drawn from a
// fixed generator state.
inline void InitTablesOnce() {
    static bool done = false;
    if (done) return;
    dash3d::Pix3D::InitTables();
    math::g_Rand = math::Random(123456789, 31415821);
    dash3d::Pix3D::InitColourTable(0.8);
    dash3d::ModelUnlitImpl::Init();
    done = true;
}

// The item-sprite set-up: a 36 x 32 buffer, origin (16, 16), low detail off.
struct ItemView {
    explicit ItemView(int width = 36, int height = 32) {
        InitTablesOnce();
        toolkit = std::make_unique<OffscreenSoftwarePixToolkit>();
        toolkit->SetScreenSize(width, height);
        pix3D().SetOrigin(16, 16);
        pix3D().SetLowDetail(false);
    }
    dash3d::SoftwarePix3D& pix3D() { return *toolkit->GetPix3D(); }
    dash3d::SoftwareModelLitRenderer& renderer() { return *toolkit->GetWorldRenderer().GetModelLitRenderer(); }
    const SharedArray<uint32_t>& pixels() { return toolkit->GetPix2D().GetPixels(); }
    int width() { return toolkit->GetPix3D()->GetWidth(); }
    int height() { return toolkit->GetPix3D()->GetHeight(); }
    uint32_t At(int x, int y) { return pixels()[uint64_t(y * width() + x)]; }
    int Count(uint32_t colour) {
        int n = 0;
        for (uint64_t i = 0; i < pixels().size(); ++i) n += pixels()[i] == colour;
        return n;
    }
    int Drawn() { return int(pixels().size()) - Count(0); }
    std::string Golden(const std::string& name) {
        return tvk::test::CompareWithGolden(pixels().data(), width(), height(),
                                            std::string(TVK_GOLDEN_DIR) + "/" + name);
    }

    std::unique_ptr<OffscreenSoftwarePixToolkit> toolkit;
};

inline uint32_t Rgb(int hsl) { return dash3d::Pix3D::GetColourTable()[size_t(hsl)]; }

// A lit model of the given size with flat faces of colour 100 + face.
inline shared_ptr<ModelLitImpl> LitModel(int points, int faces) {
    shared_ptr<ModelLitImpl> m = ModelLitImpl::Create();
    m->m_numPoints = points;
    m->m_numFaces = faces;
    for (Array<int>* a : {&m->m_pointX, &m->m_pointY, &m->m_pointZ}) *a = Array<int>(uint64_t(points));
    for (Array<int>* a : {&m->m_point1, &m->m_point2, &m->m_point3, &m->m_colour1, &m->m_colour2, &m->m_colour3})
        *a = Array<int>(uint64_t(faces));
    for (int f = 0; f < faces; ++f) {
        m->m_colour1[uint64_t(f)] = 100 + f;
        m->m_colour3[uint64_t(f)] = -1;
    }
    return m;
}

inline void SetPoint(ModelLitImpl& m, int v, int x, int y, int z) {
    m.m_pointX[uint64_t(v)] = x;
    m.m_pointY[uint64_t(v)] = y;
    m.m_pointZ[uint64_t(v)] = z;
}
inline void SetFace(ModelLitImpl& m, int f, int a, int b, int c, int colour = -1) {
    m.m_point1[uint64_t(f)] = a;
    m.m_point2[uint64_t(f)] = b;
    m.m_point3[uint64_t(f)] = c;
    if (colour >= 0) m.m_colour1[uint64_t(f)] = colour;
}

inline shared_ptr<ModelLitImpl> LightRecord(const cachegen::ModelRecord& record) {
    InitTablesOnce();
    const std::vector<uint8_t> bytes = cachegen::EncodeModel(record, cachegen::ModelLayout::OB3);
    auto unlit = make_shared<dash3d::ModelUnlitImpl>(bytes.data(), bytes.size(), 1);
    shared_ptr<dash3d::ModelLit> lit = unlit->Light(64, 768, -50, -10, -50);
    return static_pointer_cast<ModelLitImpl>(lit);
}

}  // namespace tvk::quellmark::graphics::test
