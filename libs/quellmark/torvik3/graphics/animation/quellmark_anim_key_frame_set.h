#pragma once
// One skeletal animation: curves for the joints of a base's skeleton and for
// its label groups. The base is read on the caller's thread; the curves are
// parsed by one pool job and baked by one job per work group, and the set
// reports NOTLOADED until all of them have finished.
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "anim_base.h"
#include "anim_target.h"
#include "quellmark/torvik3/cask/cask_types.h"
#include "quellmark_anim_curve.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::torvik3 {
class Cask;
}

namespace tvk::quellmark::graphics::animation {

struct QuellmarkAnimCurveLoadJob {
    shared_ptr<QuellmarkAnimCurve> curve;
    uint8_t type = 0;
    uint8_t subType = 0;
    int32_t index = 0;
};

class QuellmarkAnimKeyFrameSet {
public:
    using CurveList = std::vector<shared_ptr<QuellmarkAnimCurve>>;

    // The set, or empty while the key-frame file or its base is not available
    // (the store has then been asked for it; a later call succeeds).
    static shared_ptr<QuellmarkAnimKeyFrameSet> Load(torvik3::Cask& frames, torvik3::Cask& bases, int id, bool flag);

    explicit QuellmarkAnimKeyFrameSet(int id) : m_id(id) {}
    ~QuellmarkAnimKeyFrameSet();
    QuellmarkAnimKeyFrameSet(const QuellmarkAnimKeyFrameSet&) = delete;
    QuellmarkAnimKeyFrameSet& operator=(const QuellmarkAnimKeyFrameSet&) = delete;

    bool TryLoad(torvik3::Cask& frames, torvik3::Cask& bases, bool flag);
    // Takes the decoded base and the key-frame file positioned after its base
    // id, and queues the parsing job. The base must have a skeleton.
    bool StartLoad(const shared_ptr<AnimBase>& base, const shared_ptr<GamePacket>& packet, int version);
    // Runs on a pool worker.
    void LoadFromPacket(const shared_ptr<GamePacket>& packet, int version);

    const DataStatus* GetStatus();

    void SetJointLocal(int frame, QuellmarkJoint& joint, int jointIndex) const;
    void RotateMatrix(QuellmarkJoint::Matrix& m, int jointIndex, const QuellmarkJoint& joint, int frame) const;
    void ScaleMatrix(QuellmarkJoint::Matrix& m, int jointIndex, const QuellmarkJoint& joint, int frame) const;
    void TranslateMatrix(QuellmarkJoint::Matrix& m, int jointIndex, const QuellmarkJoint& joint, int frame) const;
    void AnimateKeyFramedTransparency(int frame, const std::function<void(int label, float value)>& callback) const;

    int GetId() const { return m_id; }
    int GetStart() const { return m_start; }
    int GetEnd() const { return m_end; }
    int GetDuration() const { return m_end - m_start; }
    bool GetTransAnim() const { return m_transAnim; }
    const shared_ptr<AnimBase>& GetBase() const { return m_base; }
    int GetBind() const { return m_bind; }
    static AnimRotationOrder GetRotationOrder(int order) { return static_cast<AnimRotationOrder>(order); }

    // The frames that the set's curves may bake in all, from their first to
    // their last key each: a file that asks more is refused whole before
    // anything is baked (a curve of 53 bytes may span 65,536 frames). The
    // default holds any real animation; set it before StartLoad.
    static constexpr uint64_t kDefaultFrameBudget = uint64_t(1) << 24;
    void SetFrameBudget(uint64_t frames) { m_frameBudget = frames; }

    // Curves refused while parsing (a target or slot outside the base, an
    // unknown type or sub-type, or no keys); read after READY.
    int GetSkippedCurveCount() const { return m_skippedCurves; }
    const std::vector<CurveList>& GetJointCurves() const { return m_jointCurves; }
    const std::vector<CurveList>& GetLabelCurves() const { return m_labelCurves; }

private:
    void BakeRange(const std::vector<QuellmarkAnimCurveLoadJob>& jobs, unsigned first, unsigned end);
    const QuellmarkAnimCurve* JointCurve(int jointIndex, int slot) const;

    int32_t m_id;
    std::vector<CurveList> m_labelCurves;
    std::vector<CurveList> m_jointCurves;
    int32_t m_start = 0;
    int32_t m_end = 0;
    int32_t m_bind = 0;
    bool m_transAnim = false;
    shared_ptr<AnimBase> m_base;
    std::unique_ptr<std::future<void>> m_loadFuture;
    std::vector<std::future<void>> m_curveLoadFutures;
    int m_skippedCurves = 0;
    uint64_t m_frameBudget = kDefaultFrameBudget;
};

}  // namespace tvk::quellmark::graphics::animation
