/*
 * Keeps a joint's bind poses and works out its world, inverse bind and skinning matrices when they
 * are asked for. The constructors fill the local binds and InitDefaults derives the default
 * triples and clears the caches. LinkJointParents should run before world matrices are requested,
 * because GetWorldBind keeps its first non-zero result. After that SetLocal marks a joint as
 * changed, and version counters let its descendants notice on their next GetWorld.
 */
#include "quellmark_joint.h"

#include <vector>

#include "game/shared/conversion.h"

namespace tvk::quellmark::graphics::animation {

namespace {

::tvk::math::Matrix44T<float> Zero() {
    ::tvk::math::Matrix44T<float> m;
    // All zeros is the mark for "not computed yet" that IsZero looks for in the bind caches.
    m *= 0.0f;
    return m;
}

}  // namespace

QuellmarkJoint::QuellmarkJoint(int bindCount, Packet& packet, bool lightweight) {
    m_local = Zero();
    m_world = Zero();
    m_parentId = packet.g2s();
    const unsigned n = bindCount > 0 ? unsigned(bindCount) : 0u;
    m_localBinds = Array<Matrix>(n);
    m_bindVectors = Array<Triple>(n);
    // Each bind matrix is followed directly by its three floats; Serialise writes the same order
    // and must change together with this.
    for (unsigned b = 0; b < n; ++b) {
        m_localBinds[b] = GetFromPacket(packet, lightweight);
        for (float& v : m_bindVectors[b]) v = packet.gFloat();
    }
    InitDefaults();
}

QuellmarkJoint::QuellmarkJoint(int parentId, const Array<Matrix>& localBinds, const Array<Array<float>>& bindVectors)
    : m_parentId(parentId), m_localBinds(localBinds) {
    m_local = Zero();
    m_world = Zero();
    m_bindVectors = Array<Triple>(localBinds.size(), Triple{0.0f, 0.0f, 0.0f});
    // Binds without a vector keep zeros. A vector that is given must have at least three entries.
    for (unsigned b = 0; b < m_bindVectors.size() && b < bindVectors.size(); ++b)
        for (unsigned k = 0; k < 3; ++k) m_bindVectors[b][k] = bindVectors[b][k];
    InitDefaults();
}

QuellmarkJoint::Matrix QuellmarkJoint::GetFromPacket(Packet& packet, bool lightweight) {
    if (!lightweight) {
        float v[16];
        for (float& f : v) f = packet.gFloat();
        return Matrix(v);
    }
    ::tvk::quellmark::math::AffineTransform3 t;
    // Separate declarators are evaluated left to right, so the values are read in file order; as
    // arguments of a single call their order would be unspecified.
    const int rx = packet.g2s(), ry = packet.g2s(), rz = packet.g2s();
    t.AppendXRotation(game::Conversion::OldTorvikAngleToRadians(rx));
    t.AppendYRotation(game::Conversion::OldTorvikAngleToRadians(ry));
    t.AppendZRotation(game::Conversion::OldTorvikAngleToRadians(rz));
    const float tx = packet.g2s(), ty = packet.g2s(), tz = packet.g2s();
    t.AppendTranslate(tx, ty, tz);
    return FromAffineTransform3(t);
}

QuellmarkJoint::Matrix QuellmarkJoint::FromAffineTransform3(const ::tvk::quellmark::math::AffineTransform3& t) {
    Matrix m;
    for (unsigned r = 0; r < 4; ++r) {
        m[r].x = t.Get(r, 0);
        m[r].y = t.Get(r, 1);
        m[r].z = t.Get(r, 2);
        // The source has three columns per row; the fourth is filled as 0, 0, 0, 1, with the
        // translation in row 3.
        m[r].w = r == 3 ? 1.0f : 0.0f;
    }
    return m;
}

void QuellmarkJoint::InitDefaults() {
    const unsigned n = GetBindCount();
    m_worldBinds = Array<Matrix>(n, Zero());
    m_worldBindInverses = Array<Matrix>(n, Zero());
    m_skinning = Array<Matrix>(n, Zero());
    m_skinningVersion = Array<uint32_t>(n, 0u);
    m_rotateDefaults = Array<Triple>(n);
    m_translateDefaults = Array<Triple>(n);
    m_scaleDefaults = Array<Triple>(n);
    for (unsigned b = 0; b < n; ++b) {
        const Matrix& l = m_localBinds[b];
        // The angles are read from the inverse of the bind, while translation and scale come from
        // the bind itself. The key-frame set uses these triples for axes without a curve.
        Matrix inv = l;
        inv.Invert();
        const auto e = inv.ToEulerAnglesXYZ();
        m_rotateDefaults[b] = {e.x, e.y, e.z};
        m_translateDefaults[b] = {l[3].x, l[3].y, l[3].z};
        const auto s = l.ExtractScale();
        m_scaleDefaults[b] = {s.x, s.y, s.z};
    }
}

bool QuellmarkJoint::IsZero(const Matrix& m) {
    for (unsigned i = 0; i < 16; ++i)
        if (m(i) != 0.0f) return false;
    return true;
}

// Climbs to the root on the first call and caches a result at each joint on the way. Every
// ancestor needs a bind with this index. With pure translations, 5 under a parent at 10 gives 15.
const QuellmarkJoint::Matrix& QuellmarkJoint::GetWorldBind(int bind) {
    Matrix& w = m_worldBinds[unsigned(bind)];
    if (IsZero(w)) w = m_parent ? m_localBinds[unsigned(bind)] * m_parent->GetWorldBind(bind)
                                : m_localBinds[unsigned(bind)];
    return w;
}

const QuellmarkJoint::Matrix& QuellmarkJoint::GetWorldBindInverse(int bind) {
    Matrix& w = m_worldBindInverses[unsigned(bind)];
    if (IsZero(w)) {
        // Copied before inverting, so the cached world bind stays intact.
        w = GetWorldBind(bind);
        w.Invert();
    }
    return w;
}

const QuellmarkJoint::Matrix& QuellmarkJoint::GetWorld() {
    uint32_t parentVersion = 0;
    const Matrix* parentWorld = nullptr;
    if (m_parent) {
        // The parent is brought up to date first, which may raise its version. If it is now 4 and
        // this joint last saw 3, the matrix is rebuilt and this joint's own version rises, passing
        // the change on to its children.
        parentWorld = &m_parent->GetWorld();
        parentVersion = m_parent->m_worldVersion;
    }
    if (m_worldDirty || parentVersion != m_parentVersionSeen) {
        m_world = parentWorld != nullptr ? m_local * *parentWorld : m_local;
        m_parentVersionSeen = parentVersion;
        m_worldDirty = false;
        ++m_worldVersion;
    }
    return m_world;
}

const QuellmarkJoint::Matrix& QuellmarkJoint::GetSkinningMatrix(int bind) {
    // Must come before the comparison, because it may raise m_worldVersion. Each bind remembers
    // the version it was built for, so unused binds cost nothing.
    const Matrix& world = GetWorld();
    const unsigned b = unsigned(bind);
    if (m_skinningVersion[b] != m_worldVersion) {
        m_skinning[b] = GetWorldBindInverse(bind) * world;
        m_skinningVersion[b] = m_worldVersion;
    }
    return m_skinning[b];
}

void QuellmarkJoint::SetLocal(const Matrix& local) {
    m_local = local;
    m_worldDirty = true;
}

void QuellmarkJoint::Serialise(Packet& packet, bool lightweight) const {
    packet.p2(m_parentId);
    for (unsigned b = 0; b < GetBindCount(); ++b) {
        SerialiseLocalBind(int(b), packet, lightweight);
        for (float v : m_bindVectors[b]) packet.pFloat(v);
    }
}

void QuellmarkJoint::SerialiseLocalBind(int bind, Packet& packet, bool lightweight) const {
    const Matrix& l = m_localBinds[unsigned(bind)];
    if (!lightweight) {
        for (unsigned i = 0; i < 16; ++i) packet.pFloat(l(i));
        return;
    }
    // The short form holds three angles and a translation cut to whole units, 12.7 becoming 12;
    // scale is not written.
    const auto e = l.ToEulerAnglesXYZ();
    packet.p2(game::Conversion::RadiansToOldTorvikAngle(e.x));
    packet.p2(game::Conversion::RadiansToOldTorvikAngle(e.y));
    packet.p2(game::Conversion::RadiansToOldTorvikAngle(e.z));
    packet.p2(int(l[3].x));
    packet.p2(int(l[3].y));
    packet.p2(int(l[3].z));
}

// Checks all parent ids before linking any, so on false no joint has been changed. A loop would
// make GetWorld recurse without end: parents {1, 0} walk 0, 1, 0 and meet state 1. Parents {-1, 0,
// 1} pass.
bool LinkJointParents(Array<shared_ptr<QuellmarkJoint>>& joints) {
    const size_t n = joints.size();
    // 0 unvisited, 1 on the current walk, 2 known to end at a root.
    std::vector<uint8_t> state(n, 0);
    for (size_t start = 0; start < n; ++start) {
        std::vector<size_t> walk;
        size_t j = start;
        for (;;) {
            if (state[j] == 2) break;
            if (state[j] == 1) return false;
            state[j] = 1;
            walk.push_back(j);
            const int p = joints[j]->GetParentId();
            if (p < 0) break;
            if (size_t(p) >= n) return false;
            j = size_t(p);
        }
        // Later walks stop at these joints, so each is walked once, and a 1 can only belong to the
        // current walk.
        for (size_t w : walk) state[w] = 2;
    }
    for (size_t j = 0; j < n; ++j) {
        const int p = joints[j]->GetParentId();
        joints[j]->SetParent(p >= 0 ? joints[unsigned(p)] : shared_ptr<QuellmarkJoint>());
    }
    return true;
}

}  // namespace tvk::quellmark::graphics::animation
