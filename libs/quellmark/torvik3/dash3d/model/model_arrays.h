#pragma once
// The array forms the classic models hold: owned bounds-checked arrays, and
// shared ones that copies and lit models may hold at the same time (an empty
// pointer means the model has no such data).
#include <cstdint>

#include "tvl/containers/array.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::dash3d {

template <class T>
using SharedModelArray = shared_ptr<Array<T>>;

template <class T>
SharedModelArray<T> MakeModelArray(uint64_t n) {
    return make_shared<Array<T>>(n);
}
template <class T>
SharedModelArray<T> CopyModelArray(const SharedModelArray<T>& from) {
    return from ? make_shared<Array<T>>(*from) : SharedModelArray<T>();
}

// A summed vertex normal: the sum of the length-256 normals of m_c faces.
struct PointNormal {
    int32_t m_x = 0, m_y = 0, m_z = 0, m_c = 0;
};
// The length-256 normal of one flat face.
struct FaceNormal {
    int32_t x = 0, y = 0, z = 0;
};
// The optional light block of the stored formats; kept, not used.
struct LightSource {
    int32_t m_type = 0, m_a = 0, m_b = 0, m_c = 0, m_d = 0;
};

using LabelGroups = Array<Array<int32_t>>;

// What a copy of a model, lit or not, takes over unchanged from its source:
// the vertices and the faces' corners (the owned arrays copied), and the
// label groups and labels (shared).
template <class From, class To>
void CopyShapeAndLabels(const From& from, To& to) {
    to.m_numPoints = from.m_numPoints;
    to.m_pointX = from.m_pointX;
    to.m_pointY = from.m_pointY;
    to.m_pointZ = from.m_pointZ;
    to.m_numFaces = from.m_numFaces;
    to.m_point1 = from.m_point1;
    to.m_point2 = from.m_point2;
    to.m_point3 = from.m_point3;
    to.m_vertexLabelGroups = from.m_vertexLabelGroups;
    to.m_faceLabelGroups = from.m_faceLabelGroups;
    to.m_vertexLabels = from.m_vertexLabels;
    to.m_faceLabels = from.m_faceLabels;
}

}  // namespace tvk::quellmark::dash3d
