#pragma once
// One joint of a skeleton: its parent, its bind poses (a local bind matrix per
// pose), the defaults a key-frame set uses for channels without a curve, and
// the animated local, world and skinning matrices with their caches.
//
// World matrices follow the parent: each joint counts how often its world
// matrix was rebuilt, and a child rebuilds whenever its parent's count moved,
// so a parent's SetLocal reaches every descendant. Skinning matrices are
// cached per bind pose.
#include <array>
#include <cstdint>

#include "bytepacking/packet.h"
#include "math/matrix/matrix44.h"
#include "quellmark/torvik3/math/affine_transform3.h"
#include "tvl/containers/array.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::graphics::animation {

class QuellmarkJoint {
public:
    using Matrix = ::tvk::math::Matrix44T<float>;
    using Triple = std::array<float, 3>;

    QuellmarkJoint(int bindCount, Packet& packet, bool lightweight);
    QuellmarkJoint(int parentId, const Array<Matrix>& localBinds, const Array<Array<float>>& bindVectors);
    QuellmarkJoint(const QuellmarkJoint&) = default;

    static Matrix GetFromPacket(Packet& packet, bool lightweight);
    static Matrix FromAffineTransform3(const ::tvk::quellmark::math::AffineTransform3& t);

    void InitDefaults();

    int GetParentId() const { return m_parentId; }
    const shared_ptr<QuellmarkJoint>& GetParent() const { return m_parent; }
    void SetParent(const shared_ptr<QuellmarkJoint>& parent) { m_parent = parent; }
    unsigned GetBindCount() const { return static_cast<unsigned>(m_localBinds.size()); }

    Matrix GetLocalBind(int bind) const { return m_localBinds[unsigned(bind)]; }
    const Matrix& GetWorldBind(int bind);
    const Matrix& GetWorldBindInverse(int bind);
    const Matrix& GetWorld();
    const Matrix& GetSkinningMatrix(int bind);

    void SetLocal(const Matrix& local);
    const Matrix& GetLocal() const { return m_local; }

    const Triple& RotateDefaults(int bind) const { return m_rotateDefaults[unsigned(bind)]; }
    const Triple& TranslateDefaults(int bind) const { return m_translateDefaults[unsigned(bind)]; }
    const Triple& ScaleDefaults(int bind) const { return m_scaleDefaults[unsigned(bind)]; }

    void Serialise(Packet& packet, bool lightweight) const;
    void SerialiseLocalBind(int bind, Packet& packet, bool lightweight) const;
    unsigned GetPacketSize(bool lightweight) const { return 2 + GetBindCount() * (lightweight ? 24u : 76u); }

private:
    static bool IsZero(const Matrix& m);

    int32_t m_parentId = -1;
    shared_ptr<QuellmarkJoint> m_parent;
    Array<Triple> m_bindVectors;
    Array<Matrix> m_localBinds;
    Array<Matrix> m_worldBinds;
    Array<Matrix> m_worldBindInverses;
    Matrix m_local;
    bool m_worldDirty = true;
    Matrix m_world;
    // Rebuilds of m_world so far, and the parent's count when m_world was built.
    uint32_t m_worldVersion = 0;
    uint32_t m_parentVersionSeen = 0;
    // Per bind pose: the skinning matrix and the world version it was built from
    // (0: never built).
    Array<Matrix> m_skinning;
    Array<uint32_t> m_skinningVersion;
    Array<Triple> m_rotateDefaults;
    Array<Triple> m_translateDefaults;
    Array<Triple> m_scaleDefaults;
};

// Links every joint to its parent. Refuses (false, nothing linked) a parent
// index outside the list or parents that form a cycle.
bool LinkJointParents(Array<shared_ptr<QuellmarkJoint>>& joints);

}  // namespace tvk::quellmark::graphics::animation
