#pragma once
// One pending change of the location on one layer of one build-area tile:
// what stood there when the change was recorded (to put back when its time
// is up), what is to stand there, and the ticks until each happens. The
// client keeps them in one list and runs them each tick. Logic thread only.
#include <cstdint>

namespace tvk::quellmark {

struct LocChange {
    static constexpr int32_t NONE = -1;

    int32_t level = 0;
    int32_t x = 0;
    int32_t z = 0;
    uint8_t layer = 0;  // 0 wall, 1 wall decoration, 2 scenery, 3 ground decoration
    int32_t oldId = NONE;
    int32_t oldRotation = 0;
    int32_t oldShape = 0;
    int32_t newId = NONE;
    int32_t newRotation = 0;
    int32_t newShape = 0;
    int32_t sequence = NONE;
    uint8_t enabledOps = 31;
    int32_t startDelay = 0;   // ticks until the new location is placed; -1 once placed
    int32_t endDelay = NONE;  // ticks until the old one is put back; -1 never
    bool found = false;       // set only in copies handed out by a search
    // A change for a while (a merge's hiding) laid over one that lasts (what
    // the server put on the tile): the lasting one's location and options,
    // put in place again when the while is over instead of the old one.
    bool keepsLasting = false;
    int32_t lastingId = NONE;
    int32_t lastingRotation = 0;
    int32_t lastingShape = 0;
    uint8_t lastingOps = 31;

    bool SameTile(int32_t l, int32_t tx, int32_t tz) const { return level == l && x == tx && z == tz; }
    // Nothing is left to do once old and new are the same location.
    bool OldIsNew() const {
        return (oldId == NONE && newId == NONE) ||
               (oldId == newId && oldRotation == newRotation && oldShape == newShape);
    }
    // A change for a while is laid over this lasting one: its location and
    // options are kept for the while's end.
    void KeepLasting() {
        keepsLasting = true;
        lastingId = newId;
        lastingRotation = newRotation;
        lastingShape = newShape;
        lastingOps = enabledOps;
    }
    // The change for a while is over: the lasting change it was laid over
    // is the record again, its location to be placed at once.
    void BackToLasting() {
        newId = lastingId;
        newRotation = lastingRotation;
        newShape = lastingShape;
        enabledOps = lastingOps;
        startDelay = 0;
        endDelay = NONE;
        keepsLasting = false;
    }
};

}  // namespace tvk::quellmark
