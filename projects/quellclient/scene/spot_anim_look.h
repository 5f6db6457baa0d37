#pragma once
// What a spot animation played in the scene (a projectile, a map animation)
// takes from its spot type: the type's sequence, none when the type names
// none, and the type's model for a frame. Logic thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"

namespace tvk::quellmark {

struct SpotAnimLook {
    std::shared_ptr<const configdecoder::SeqType> sequence;
    // The model for a frame (-1: unanimated); none while it is not loaded.
    std::function<shared_ptr<dash3d::ModelLit>(int32_t frame)> tempModel;
};

SpotAnimLook LookUpSpotAnim(int32_t spotAnim);

}  // namespace tvk::quellmark
