#pragma once
// A spot animation played at a place on the map: it starts at a tick the
// server names and plays its sequence once, then it is finished. Each frame
// the map-animation pass advances it and hands it to the scene while it
// plays. Logic thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "quellclient/scene/dynamic_object_sink.h"
#include "quellclient/scene/spot_anim_look.h"
#include "quellmark/torvik3/dash3d/model/model_source.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"

namespace tvk::quellmark {

class MapSpotAnim : public dash3d::UniqueModelSource {
public:
    static constexpr int32_t DYNAMIC_SIZE = 60;
    // The spot type's model for a frame (-1: unanimated).
    using TempModelFn = std::function<shared_ptr<dash3d::ModelLit>(int32_t frame)>;

    // A spot type without a sequence has nothing to show: finished at once.
    // The sequence and the model come from the spot type.
    MapSpotAnim(int32_t spotAnim, int32_t level, int32_t x, int32_t z, int32_t height, int32_t cycle, int32_t delay);
    MapSpotAnim(int32_t spotAnim, int32_t level, int32_t x, int32_t z, int32_t height, int32_t cycle, int32_t delay,
                SpotAnimLook look);
    MapSpotAnim(int32_t spotAnim, int32_t level, int32_t x, int32_t z, int32_t height, int32_t cycle, int32_t delay,
                std::shared_ptr<const configdecoder::SeqType> sequence, TempModelFn tempModel = {});

    void DoAnim(int32_t ticks);
    shared_ptr<dash3d::ModelLit> GetTempModel(int cycle) override;
    bool IsLit() const override { return false; }
    bool IsUnlit() const override { return false; }
    bool IsClientLocAnim() const override { return false; }

    // One frame of the map-animation pass: true when the animation is to
    // leave the list (another level, or finished).
    bool DrawPass(int32_t currentLevel, int32_t now, int32_t ticks, DynamicObjectSink& scene);

    int32_t m_spotAnim;
    int32_t m_level;
    int32_t m_x;
    int32_t m_z;
    int32_t m_height;
    int32_t m_startCycle;
    bool m_finished = false;
    std::shared_ptr<const configdecoder::SeqType> m_sequence;
    int32_t m_frame = 0;
    int32_t m_ticksInFrame = 0;

private:
    TempModelFn m_tempModel;
};

}  // namespace tvk::quellmark
