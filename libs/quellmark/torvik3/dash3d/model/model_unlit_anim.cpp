// Label animation of unlit models: one frame's transforms applied in order
// over the labelled vertices and faces.
#include <algorithm>

#include "quellmark/torvik3/dash3d/anim/anim_frame.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "model_unlit_impl.h"

namespace tvk::quellmark::dash3d {

int32_t ModelUnlitImpl::m_oX = 0;
int32_t ModelUnlitImpl::m_oY = 0;
int32_t ModelUnlitImpl::m_oZ = 0;

void ModelUnlitImpl::ApplyFrame(const AnimFrame& frame) {
    PrepareAnim();
    if (!m_vertexLabelGroups || !frame.GetBase()) return;
    const AnimBase& base = *frame.GetBase();
    m_oX = m_oY = m_oZ = 0;
    for (int j = 0; j < frame.GetCount(); ++j) {
        const int t = frame.GetTransform(j);
        Animate2(base.GetType(t), base.GetLabels(t), frame.GetX(j), frame.GetY(j), frame.GetZ(j));
    }
    GeometryChanged();
}

void ModelUnlitImpl::Animate2(int type, const std::vector<int>& labels, int x, int y, int z) {
    if (!m_vertexLabelGroups) return;
    const LabelGroups& groups = *m_vertexLabelGroups;
    auto eachVertex = [&](auto&& f) {
        for (int label : labels) {
            if (label < 0 || uint64_t(label) >= groups.size()) continue;
            const Array<int32_t>& g = groups[uint64_t(label)];
            for (uint64_t k = 0; k < g.size(); ++k) f(uint64_t(g[k]));
        }
    };
    switch (type) {
        case 0: {
            int64_t sx = 0, sy = 0, sz = 0;
            int count = 0;
            eachVertex([&](uint64_t v) {
                sx += m_pointX[v];
                sy += m_pointY[v];
                sz += m_pointZ[v];
                ++count;
            });
            m_oX = count == 0 ? x : int32_t(x + sx / count);
            m_oY = count == 0 ? y : int32_t(y + sy / count);
            m_oZ = count == 0 ? z : int32_t(z + sz / count);
            break;
        }
        case 1:
            eachVertex([&](uint64_t v) {
                m_pointX[v] += x;
                m_pointY[v] += y;
                m_pointZ[v] += z;
            });
            break;
        case 2: {
            const auto& sinT = Pix3D::GetSinTable();
            const auto& cosT = Pix3D::GetCosTable();
            const int ax = (x & 255) * 8, ay = (y & 255) * 8, az = (z & 255) * 8;
            // Products in 64 bits: outside data must not overflow; in-range
            // values give the 32-bit results.
            eachVertex([&](uint64_t v) {
                int32_t px = m_pointX[v] - m_oX, py = m_pointY[v] - m_oY, pz = m_pointZ[v] - m_oZ;
                if (az != 0) {
                    const int s = sinT[size_t(az)], c = cosT[size_t(az)];
                    const int32_t nx = int32_t((int64_t(px) * c + int64_t(py) * s) >> 16);
                    py = int32_t((int64_t(py) * c - int64_t(px) * s) >> 16);
                    px = nx;
                }
                if (ax != 0) {
                    const int s = sinT[size_t(ax)], c = cosT[size_t(ax)];
                    const int32_t ny = int32_t((int64_t(py) * c - int64_t(pz) * s) >> 16);
                    pz = int32_t((int64_t(py) * s + int64_t(pz) * c) >> 16);
                    py = ny;
                }
                if (ay != 0) {
                    const int s = sinT[size_t(ay)], c = cosT[size_t(ay)];
                    const int32_t nx = int32_t((int64_t(px) * c + int64_t(pz) * s) >> 16);
                    pz = int32_t((int64_t(pz) * c - int64_t(px) * s) >> 16);
                    px = nx;
                }
                m_pointX[v] = px + m_oX;
                m_pointY[v] = py + m_oY;
                m_pointZ[v] = pz + m_oZ;
            });
            break;
        }
        case 3:
            eachVertex([&](uint64_t v) {
                m_pointX[v] = int32_t(int64_t(m_pointX[v] - m_oX) * x / 128 + m_oX);
                m_pointY[v] = int32_t(int64_t(m_pointY[v] - m_oY) * y / 128 + m_oY);
                m_pointZ[v] = int32_t(int64_t(m_pointZ[v] - m_oZ) * z / 128 + m_oZ);
            });
            break;
        case 5: {
            if (!m_faceLabelGroups || !m_faceAlpha) return;
            const LabelGroups& faces = *m_faceLabelGroups;
            for (int label : labels) {
                if (label < 0 || uint64_t(label) >= faces.size()) continue;
                const Array<int32_t>& g = faces[uint64_t(label)];
                for (uint64_t k = 0; k < g.size(); ++k) {
                    int8_t& a = (*m_faceAlpha)[uint64_t(g[k])];
                    a = int8_t(std::clamp((a & 0xFF) + 8 * x, 0, 255));
                }
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace tvk::quellmark::dash3d
