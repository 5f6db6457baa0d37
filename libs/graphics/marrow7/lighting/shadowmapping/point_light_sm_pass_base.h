#pragma once
// What a point light's shadow map keeps of one cube face's pass: its light,
// its face, its own view transforms and the hashes of the casters and
// receivers it last drew (both all ones when reset, which forces the next
// draw). The face's render pass lives in the engine library above this one
// and derives from it; the manager's face-pass factory makes them. Without
// a factory a light keeps these records alone.
#include <cstdint>

#include "graphics/view/view_transforms.h"

namespace tvk::graphics {

class PointLightSM;

enum PointLightSMCubeFace : unsigned {
    CUBE_FACE_POS_X = 0,
    CUBE_FACE_NEG_X = 1,
    CUBE_FACE_POS_Y = 2,
    CUBE_FACE_NEG_Y = 3,
    CUBE_FACE_POS_Z = 4,
    CUBE_FACE_NEG_Z = 5,
};
constexpr unsigned POINT_LIGHT_SM_CUBE_FACES = 6;

class PointLightSMPassBase {
public:
    static constexpr uint64_t RESET_HASH = ~uint64_t(0);

    PointLightSMPassBase(PointLightSM& light, unsigned cubeFace) : m_pointLightSM(&light), m_cubeFace(cubeFace) {}
    virtual ~PointLightSMPassBase() = default;
    PointLightSMPassBase(const PointLightSMPassBase&) = delete;
    PointLightSMPassBase& operator=(const PointLightSMPassBase&) = delete;

    // Whether this is the face's render pass.
    virtual bool IsFacePass() const { return false; }

    void Reset() {
        m_casterHash = RESET_HASH;
        m_receiverHash = RESET_HASH;
    }
    PointLightSM& GetPointLightSM() const { return *m_pointLightSM; }
    unsigned GetCubeFace() const { return m_cubeFace; }
    uint64_t GetCasterHash() const { return m_casterHash; }
    uint64_t GetReceiverHash() const { return m_receiverHash; }
    const ViewTransforms& GetViewTransforms() const { return m_viewTransforms; }

protected:
    void SetHashes(uint64_t casterHash, uint64_t receiverHash) {
        m_casterHash = casterHash;
        m_receiverHash = receiverHash;
    }
    void SetViewTransforms(const ViewTransforms& transforms) { m_viewTransforms = transforms; }

private:
    PointLightSM* m_pointLightSM;
    unsigned m_cubeFace;
    ViewTransforms m_viewTransforms;
    uint64_t m_casterHash = RESET_HASH;
    uint64_t m_receiverHash = RESET_HASH;
};

}  // namespace tvk::graphics
