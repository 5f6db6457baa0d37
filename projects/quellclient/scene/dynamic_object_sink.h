#pragma once
// What the per-frame passes over the client's short-lived scene objects talk
// to: the scene that takes this frame's dynamic objects, and the scene's
// answers about entities and the ground. Logic thread only.
#include <cstdint>

#include "quellmark/torvik3/dash3d/model/model_source.h"

namespace tvk::quellmark {

class DynamicObjectSink {
public:
    virtual ~DynamicObjectSink() = default;
    virtual void AddDynamic(int32_t level, int32_t x, int32_t z, int32_t y, int32_t size, dash3d::ModelSource& source,
                            int32_t orientation, int64_t key, bool flag) = 0;
};

class SceneEntities {
public:
    virtual ~SceneEntities() = default;
    // The fine position of an entity reference (n > 0 the NPC in slot n - 1,
    // n < 0 the player in slot -n - 1); false when the slot is empty.
    virtual bool GetEntityPosition(int32_t entity, int32_t& x, int32_t& z) const = 0;
    // The ground height at a fine position on a level.
    virtual int32_t GetAvH(int32_t x, int32_t z, int32_t level) const = 0;
};

// Fine coordinates inside the 104 x 104-tile scene.
constexpr bool IsInsideScene(int32_t x, int32_t z) { return x >= 0 && x <= 13311 && z >= 0 && z <= 13311; }

// Runs a pass over a list of shared objects, dropping those it says to
// remove; empty entries stay.
template <class List, class Pass>
void RunDynamicPass(List& list, Pass pass) {
    for (auto it = list.begin(); it != list.end();) {
        if (*it && pass(**it))
            it = list.erase(it);
        else
            ++it;
    }
}

}  // namespace tvk::quellmark
