#pragma once
// Label animation over the arrays of a classic model, shared by unlit and lit
// models: single transforms (Animate2), whole frames, the split of one model
// between two frames and masked frames. The origin lives with the caller (a
// class static of each model kind) and holds between the transforms of a frame.
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/dash3d/model/model_arrays.h"

namespace tvk::quellmark::dash3d {

class AnimFrame;

struct LabelAnimTarget {
    Array<int32_t>& x;
    Array<int32_t>& y;
    Array<int32_t>& z;
    const shared_ptr<LabelGroups>& vertexGroups;
    const shared_ptr<LabelGroups>& faceGroups;
    SharedModelArray<int8_t>& faceAlpha;
    int32_t& oX;
    int32_t& oY;
    int32_t& oZ;
};

namespace label_anim {

void Animate2(LabelAnimTarget t, int type, const std::vector<int>& labels, int x, int y, int z);
// False when nothing was applied (no label groups or no base).
bool ApplyFrame(LabelAnimTarget t, const AnimFrame& frame);
// interleave: ascending base transform indices ended by a value above every
// index. Frame a moves the transforms outside the list, frame b those inside;
// both apply their origins.
bool ApplySplit(LabelAnimTarget t, const AnimFrame& a, const AnimFrame& b, const int* interleave);
// mask as interleave above; a transform is applied when it is an origin or
// when (it is in the list) equals inside.
bool ApplyMasked(LabelAnimTarget t, const AnimFrame& frame, const int* mask, bool inside);

}  // namespace label_anim
}  // namespace tvk::quellmark::dash3d
