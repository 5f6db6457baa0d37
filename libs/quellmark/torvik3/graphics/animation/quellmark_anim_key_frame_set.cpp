/*
 * Turns a key-frame file into baked curves and poses joints from them. Load checks that the file
 * and its base are there, TryLoad copies the data, and StartLoad queues LoadFromPacket on the
 * thread pool. That job sizes the slot lists, then queues BakeRange jobs, which fill different
 * slots and so need no lock. GetStatus gathers the futures; once it returns READY,
 * Skeleton::Animate and the transparency callback may read the lists. An axis without a curve
 * takes its value from the joint's bind defaults.
 */
#include "quellmark_anim_key_frame_set.h"

#include <chrono>
#include <cmath>
#include <unordered_map>

#include "hal/thread/thread_pool.h"
#include "logger/logger.h"
#include "math/matrix/matrix43.h"
#include "quellmark/torvik3/cask/cask.h"

namespace tvk::quellmark::graphics::animation {

namespace {

using Matrix = QuellmarkJoint::Matrix;
using Quat = ::tvk::math::QuaternionT<float>;

// Waiting zero seconds only polls, so a caller that asks every frame is never held up by the
// workers.
bool IsReady(std::future<void>& f) { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

// The base of a key-frame file: file 0 of group b, or with the flag file b of group 0.
torvik3::CaskStatus PeekBase(torvik3::Cask& bases, int baseId, bool flag, torvik3::CaskPacketPtr& out) {
    return flag ? bases.PeekFile(out, 0, baseId) : bases.PeekFile(out, baseId, 0);
}

// The axis must have length 1 and the angle is in radians. The result is ordered x, y, z, w: a
// half turn about x gives {1, 0, 0, 0}, since the sine and cosine are taken of half the angle.
Quat AxisQuat(float x, float y, float z, float angle) {
    const float s = std::sin(angle * 0.5f);
    return {x * s, y * s, z * s, std::cos(angle * 0.5f)};
}

}  // namespace

shared_ptr<QuellmarkAnimKeyFrameSet> QuellmarkAnimKeyFrameSet::Load(torvik3::Cask& frames, torvik3::Cask& bases, int id,
                                                                    bool flag) {
    torvik3::CaskPacketPtr file;
    // The id packs the group above its low 16 bits and the file within them: 0x00030005 is file 5
    // of group 3. The size check covers the three header bytes, of which two are read just below.
    if (frames.PeekFile(file, id >> 16, id & 0xFFFF) != torvik3::StatusReady() || !file || file->GetSize() < 3)
        return {};
    // Byte 0 is the version and the base id follows with its high byte first, so 0x01 0x02 gives
    // 258. Reading the raw bytes leaves the shared packet's position alone.
    const int baseId = (file->GetDataPtr()[1] << 8) | file->GetDataPtr()[2];
    torvik3::CaskPacketPtr base;
    if (PeekBase(bases, baseId, flag, base) != torvik3::StatusReady() || !base) return {};
    shared_ptr<QuellmarkAnimKeyFrameSet> set = make_shared<QuellmarkAnimKeyFrameSet>(id);
    if (!set->TryLoad(frames, bases, flag)) return {};
    return set;
}

bool QuellmarkAnimKeyFrameSet::TryLoad(torvik3::Cask& frames, torvik3::Cask& bases, bool flag) {
    torvik3::CaskPacketPtr file;
    if (frames.GetFile(file, m_id >> 16, m_id & 0xFFFF) != torvik3::StatusReady() || !file) return false;
    // The job reads its own copy, so the store's shared file is never moved.
    shared_ptr<GamePacket> packet = make_shared<GamePacket>(*file);
    packet->SetPos(0);
    const int version = packet->g1();
    // These two reads leave the packet just after the base id, which is where StartLoad requires
    // it to be.
    const int baseId = packet->g2();
    torvik3::CaskPacketPtr baseFile;
    if (PeekBase(bases, baseId, flag, baseFile) != torvik3::StatusReady() || !baseFile) return false;
    GamePacket baseData(*baseFile);
    baseData.SetPos(0);
    return StartLoad(make_shared<AnimBase>(baseId, baseData), packet, version);
}

bool QuellmarkAnimKeyFrameSet::StartLoad(const shared_ptr<AnimBase>& base, const shared_ptr<GamePacket>& packet,
                                         int version) {
    if (!base || !base->GetSkeleton()) {
        LOG_DEBUG("Key-frame set %d: its base has no skeleton", m_id);
        return false;
    }
    // Set before the job is queued, because LoadFromPacket reads the skeleton through m_base on
    // the worker.
    m_base = base;
    // The job holds the packet by shared pointer but the set by a bare this; the destructor's wait
    // is what keeps the set alive long enough.
    m_loadFuture = std::make_unique<std::future<void>>(ThreadPoolSingleton::Instance().AddTask(
        "QMRK Maya Anim Load", [this, packet, version] { LoadFromPacket(packet, version); }));
    return true;
}

void QuellmarkAnimKeyFrameSet::LoadFromPacket(const shared_ptr<GamePacket>& packet, int version) {
    GamePacket& p = *packet;
    m_start = p.g2();
    m_end = p.g2();
    m_bind = p.g1();
    // Every joint of a skeleton has the same bind poses; a set relative to a
    // pose the skeleton lacks is read relative to the first.
    const shared_ptr<QuellmarkJoint>& firstJoint = m_base->GetSkeleton()->GetJoint(0);
    if (firstJoint && unsigned(m_bind) >= firstJoint->GetBindCount()) {
        LOG_DEBUG("Key-frame set %d: bind pose %d of %u; the first is used", m_id, m_bind, firstJoint->GetBindCount());
        m_bind = 0;
    }
    const unsigned n = p.g2();
    // A curve takes 9 bytes at least (its target, its key count and kinds):
    // a count the rest of the file cannot hold refuses the file before
    // anything is sized for it.
    constexpr uint64_t kMinCurveBytes = 1 + 1 + 1 + 2 + 4;
    // A position beyond the end counts as nothing left, where an unsigned subtraction would wrap
    // to a huge number. With 899 bytes left, 100 curves are refused, as they need at least 900.
    const uint64_t left = p.GetPos() <= p.GetSize() ? p.GetSize() - p.GetPos() : 0;
    if (uint64_t(n) * kMinCurveBytes > left) {
        LOG_DEBUG("Key-frame set %d: %u curves do not fit its %llu bytes", m_id, n,
                  static_cast<unsigned long long>(left));
        // A refused file still gets one empty list per joint and transform, so every lookup finds
        // no curve and the joints take their bind defaults. No baking job is queued.
        m_jointCurves.assign(m_base->GetSkeleton()->GetNumOfJoints(), CurveList());
        m_labelCurves.assign(unsigned(m_base->GetNumT()), CurveList());
        return;
    }
    const unsigned jointCount = m_base->GetSkeleton()->GetNumOfJoints();
    const unsigned transformCount = unsigned(m_base->GetNumT());
    // The outer lists get their final size here, before any baking job exists; resizing them later
    // would move the lists under the workers.
    m_jointCurves.assign(jointCount, CurveList());
    m_labelCurves.assign(transformCount, CurveList());

    std::vector<QuellmarkAnimCurveLoadJob> jobs;
    jobs.reserve(n);
    // The job that holds each slot so far. A later curve for a slot replaces
    // the earlier one, as reading the file in order would: the earlier one is
    // dropped here, so it is neither baked for nothing nor stored by a worker
    // racing the later one's worker for the same slot.
    std::unordered_map<uint64_t, size_t> slotJob;
    unsigned replaced = 0;
    for (unsigned i = 0; i < n && p.Ok(); ++i) {
        const int type = p.g1();
        const int index = p.gSmart1or2s();
        const int sub = p.g1();
        shared_ptr<QuellmarkAnimCurve> curve = make_shared<QuellmarkAnimCurve>();
        const int keys = curve->LoadFromPacket(p, version);
        // A curve cut off by the end of the file is dropped, while those read before it are kept.
        if (!p.Ok()) break;
        // Refuse what the set has no slot for, instead of tripping an index
        // check on this worker.
        const int slot = GetGroupIndex(AnimTargetSubType(sub));
        const int slots = GetComponentCount(AnimTargetType(type));
        const unsigned limit = type == 1 ? jointCount : transformCount;
        // The curve has been read in full by now, so skipping it leaves the packet at the start of
        // the next one. A curve without keys is refused as well.
        if (keys == 0 || slots == 0 || slot < 0 || slot >= slots || index < 0 || unsigned(index) >= limit) {
            ++m_skippedCurves;
            continue;
        }
        CurveList& list = type == 1 ? m_jointCurves[unsigned(index)] : m_labelCurves[unsigned(index)];
        // The slots are made here because BakeRange only assigns to them. The first accepted curve
        // fixes their number for this joint or transform.
        if (list.empty()) list.resize(size_t(slots));
        if (size_t(slot) >= list.size()) {  // the transform's slots were sized by an earlier, smaller type
            ++m_skippedCurves;
            continue;
        }
        if (type == 4) m_transAnim = true;
        // Bit 40 tells joints from labels, the index starts at bit 8 and the slot fills the low
        // bits: joint 5, slot 3 gives 2^40 + 5 * 256 + 3. Label 5, slot 3 differs only in bit 40.
        const uint64_t key = (uint64_t(type == 1) << 40) | (uint64_t(unsigned(index)) << 8) | uint64_t(slot);
        // jobs.size() is the position the push_back below will fill. If the slot is already held,
        // the old entry comes back instead; its job is emptied and the entry pointed at the new
        // one.
        const auto [held, fresh] = slotJob.try_emplace(key, jobs.size());
        if (!fresh) {
            jobs[held->second].curve.reset();
            held->second = jobs.size();
            ++replaced;
        }
        jobs.push_back({curve, uint8_t(type), uint8_t(sub), index});
    }
    // Done only after the loop, because slotJob holds positions in jobs and removing entries
    // earlier would shift them.
    std::erase_if(jobs, [](const QuellmarkAnimCurveLoadJob& job) { return !job.curve; });
    uint64_t frames = 0;
    // Both ends are baked, so a curve from frame 10 to 20 counts 11 frames.
    for (const QuellmarkAnimCurveLoadJob& job : jobs)
        frames += job.curve->GetEnd() >= job.curve->GetStart() ? uint64_t(job.curve->GetDuration()) + 1 : 1;
    // A total equal to the budget still passes: with the default of 2^24, 256 curves of 65,536
    // frames each fit and one more frame does not.
    if (frames > m_frameBudget) {
        LOG_DEBUG("Key-frame set %d: its curves span %llu frames, more than the %llu allowed; none is kept", m_id,
                  static_cast<unsigned long long>(frames), static_cast<unsigned long long>(m_frameBudget));
        jobs.clear();
        // Drops the slots sized during parsing too, so the set ends up as if it had no curves.
        m_jointCurves.assign(jointCount, CurveList());
        m_labelCurves.assign(transformCount, CurveList());
        m_transAnim = false;
    }
    if (!p.Ok()) LOG_DEBUG("Key-frame set %d: file ends early; %u curves kept", m_id, unsigned(jobs.size()));
    if (m_skippedCurves > 0)
        LOG_DEBUG("Key-frame set %d: %d curves without a place skipped", m_id, m_skippedCurves);
    if (replaced > 0) LOG_DEBUG("Key-frame set %d: %u curves replaced by a later one for their slot", m_id, replaced);

    ThreadPoolSingleton& pool = ThreadPoolSingleton::Instance();
    // Every baking job reads the same list, which nothing changes any more:
    // shared, not copied into each job.
    const unsigned count = unsigned(jobs.size());
    // The move empties jobs, which is why count is taken before it.
    const auto list = ::tvk::make_shared<const std::vector<QuellmarkAnimCurveLoadJob>>(std::move(jobs));
    for (const std::pair<unsigned, unsigned>& group : pool.InitialiseWorkGroups(count, 0)) {
        // The parsing job itself appends these futures, so no other thread may touch the vector
        // until m_loadFuture is ready.
        m_curveLoadFutures.push_back(pool.AddTask("QMRK Maya Curve Load", [this, list, group] {
            BakeRange(*list, group.first, group.second);
        }));
    }
}

void QuellmarkAnimKeyFrameSet::BakeRange(const std::vector<QuellmarkAnimCurveLoadJob>& jobs, unsigned first,
                                         unsigned end) {
    // The range is half open: {0, 4} bakes jobs 0 to 3.
    for (unsigned i = first; i < end && i < jobs.size(); ++i) {
        const QuellmarkAnimCurveLoadJob& job = jobs[i];
        job.curve->ConvertKeysToFrames();
        CurveList& list = job.type == 1 ? m_jointCurves[unsigned(job.index)] : m_labelCurves[unsigned(job.index)];
        // The slot was checked against the list's size during parsing, and no two jobs share one
        // after the replacing there. It is filled only once the curve is baked.
        list[size_t(GetGroupIndex(AnimTargetSubType(job.subType)))] = job.curve;
    }
}

QuellmarkAnimKeyFrameSet::~QuellmarkAnimKeyFrameSet() {
    // The parsing job goes first, since it may still be adding baking futures; those jobs use the
    // set's lists and must end before the members go.
    if (m_loadFuture) m_loadFuture->wait();
    for (std::future<void>& f : m_curveLoadFutures) f.wait();
}

const DataStatus* QuellmarkAnimKeyFrameSet::GetStatus() {
    if (m_loadFuture) {
        // Returning here also keeps this thread away from m_curveLoadFutures while the parsing job
        // may be appending to it.
        if (!IsReady(*m_loadFuture)) return &DataStatus::NOTLOADED;
        m_loadFuture.reset();
    }
    for (size_t i = 0; i < m_curveLoadFutures.size();) {
        if (IsReady(m_curveLoadFutures[i])) {
            // The next future moves into position i, so i stays as it is.
            m_curveLoadFutures.erase(m_curveLoadFutures.begin() + long(i));
        } else {
            ++i;
        }
    }
    return m_curveLoadFutures.empty() ? &DataStatus::READY : &DataStatus::NOTLOADED;
}

// Slots 0 to 2 hold rotation, 3 to 5 translation and 6 to 8 scale. Null tells the caller to use
// the bind default; a negative slot becomes a huge size_t and gives null too.
const QuellmarkAnimCurve* QuellmarkAnimKeyFrameSet::JointCurve(int jointIndex, int slot) const {
    if (jointIndex < 0 || size_t(jointIndex) >= m_jointCurves.size()) return nullptr;
    const CurveList& list = m_jointCurves[size_t(jointIndex)];
    return size_t(slot) < list.size() ? list[size_t(slot)].get() : nullptr;
}

// Each axis falls back on its own, so a joint with only a y curve still takes x and z from the
// bind pose.
void QuellmarkAnimKeyFrameSet::RotateMatrix(Matrix& m, int jointIndex, const QuellmarkJoint& joint, int frame) const {
    float a[3];
    const auto& d = joint.RotateDefaults(m_bind);
    for (int k = 0; k < 3; ++k) {
        const QuellmarkAnimCurve* c = JointCurve(jointIndex, k);
        a[k] = c != nullptr ? c->GetValue(frame) : d[size_t(k)];
    }
    // z first, then x, then y.
    const Quat q = AxisQuat(0, 1, 0, a[1]) * AxisQuat(1, 0, 0, a[0]) * AxisQuat(0, 0, 1, a[2]);
    Matrix r;
    ::tvk::math::FromQuaternion(r, q);
    m = m * r;
}

void QuellmarkAnimKeyFrameSet::ScaleMatrix(Matrix& m, int jointIndex, const QuellmarkJoint& joint, int frame) const {
    float s[3];
    const auto& d = joint.ScaleDefaults(m_bind);
    for (int k = 0; k < 3; ++k) {
        const QuellmarkAnimCurve* c = JointCurve(jointIndex, 6 + k);
        s[k] = c != nullptr ? c->GetValue(frame) : d[size_t(k)];
    }
    Matrix diag;
    diag.SetToDiagonal(s[0], s[1], s[2]);
    m = m * diag;
}

void QuellmarkAnimKeyFrameSet::TranslateMatrix(Matrix& m, int jointIndex, const QuellmarkJoint& joint,
                                               int frame) const {
    const auto& d = joint.TranslateDefaults(m_bind);
    const QuellmarkAnimCurve* cx = JointCurve(jointIndex, 3);
    const QuellmarkAnimCurve* cy = JointCurve(jointIndex, 4);
    const QuellmarkAnimCurve* cz = JointCurve(jointIndex, 5);
    // Overwrites the row instead of multiplying, so called last it is untouched by the rotation
    // and scale.
    m[3].x = cx != nullptr ? cx->GetValue(frame) : d[0];
    m[3].y = cy != nullptr ? cy->GetValue(frame) : d[1];
    m[3].z = cz != nullptr ? cz->GetValue(frame) : d[2];
}

void QuellmarkAnimKeyFrameSet::SetJointLocal(int frame, QuellmarkJoint& joint, int jointIndex) const {
    if (unsigned(m_bind) >= joint.GetBindCount()) return;  // a joint of another skeleton
    Matrix m;
    RotateMatrix(m, jointIndex, joint, frame);
    ScaleMatrix(m, jointIndex, joint, frame);
    TranslateMatrix(m, jointIndex, joint, frame);
    joint.SetLocal(m);
}

// Reads slot 0 of each type 5 transform and reports its value once per label. Transforms without a
// curve make no call, so the caller's value for their labels stands.
void QuellmarkAnimKeyFrameSet::AnimateKeyFramedTransparency(
    int frame, const std::function<void(int label, float value)>& callback) const {
    if (m_labelCurves.empty() || !m_base) return;
    for (int i = 0; i < m_base->GetNumT() && size_t(i) < m_labelCurves.size(); ++i) {
        if (m_base->GetType(i) != 5) continue;
        const CurveList& list = m_labelCurves[size_t(i)];
        if (list.empty() || !list[0]) continue;
        const float v = list[0]->GetValue(frame);
        for (int label : m_base->GetLabels(i)) callback(label, v);
    }
}

// Joint i is paired with curve list i. Only local matrices change here; world matrices follow when
// GetWorld is next called.
void Skeleton::Animate(const QuellmarkAnimKeyFrameSet& set, int frame) {
    for (unsigned i = 0; i < m_joints.size(); ++i) set.SetJointLocal(frame, *m_joints[i], int(i));
}

// An empty mask poses every joint. Otherwise a joint beyond the mask's end is left alone whatever
// maskValue is: mask {true, false} with maskValue false poses joint 1 only.
void Skeleton::Animate(const QuellmarkAnimKeyFrameSet& set, int frame, const Array<bool>& mask, bool maskValue) {
    if (mask.size() == 0) {
        Animate(set, frame);
        return;
    }
    for (unsigned i = 0; i < m_joints.size(); ++i) {
        if (i < mask.size() && mask[i] == maskValue) set.SetJointLocal(frame, *m_joints[i], int(i));
    }
}

}  // namespace tvk::quellmark::graphics::animation
