#pragma once
// The model source of an animated location (or one whose look follows a
// variable): each frame it advances its sequence by the cycles passed and
// asks the location type (or its current variant) for the model at that
// frame, bent to the ground of the location's tiles.
#include <cstdint>

#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/torvik3/dash3d/model/model_source.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark {

class ClientLocAnim : public dash3d::ModelSource {
public:
    // An animation of -1 does not animate. With randomStart, a sequence
    // that loops starts at a random point of it (when the location type
    // allows random starts). previous, the source this one replaces, is
    // not continued from.
    ClientLocAnim(int32_t id, int32_t shape, int32_t rotation, int32_t level, int32_t x, int32_t z,
                  int32_t animation, bool randomStart, const shared_ptr<dash3d::ModelSource>& previous,
                  int32_t cycle);

    shared_ptr<dash3d::ModelLit> GetTempModel(int cycle) override;
    bool IsLit() const override { return false; }
    bool IsUnlit() const override { return false; }
    bool IsClientLocAnim() const override { return true; }
    bool GetUniqueID(uint64_t&) const override { return false; }

    // The ground height of a vertex on the location's level; vertices past
    // the build area's last one read that last one.
    int32_t Hmap(int32_t x, int32_t z) const;

    int32_t GetId() const { return m_id; }
    int32_t GetShape() const { return m_shape; }
    int32_t GetRotation() const { return m_rotation; }
    int32_t GetFrame() const { return m_frame; }
    bool IsAnimating() const { return bool(m_seq); }

private:
    void Advance(int32_t cycle);

    int32_t m_id;
    int32_t m_shape;
    int32_t m_rotation;
    int32_t m_level;
    int32_t m_x;
    int32_t m_z;
    shared_ptr<configdecoder::SeqType> m_seq;
    int32_t m_frame = 0;
    int32_t m_lastCycle = 0;
};

}  // namespace tvk::quellmark
