#pragma once
// Limits of the engine's animation: per model, and per batch (where slot 0
// means "none" and counts toward the limit).
namespace tvk::graphics {

struct AnimationConstants {
    static constexpr unsigned MAX_LABELCOUNT = 400;
    static constexpr unsigned MAX_BILLBOARDLABELCOUNT = 400;
    static constexpr unsigned MAX_BONECOUNT = 800;
    static constexpr unsigned MAX_BONES_IN_BATCH = 56;
    static constexpr unsigned MAX_LABELS_IN_BATCH = 32;
    static constexpr unsigned MAX_BILLBOARDLABELS_IN_BATCH = 10;
};

}  // namespace tvk::graphics
