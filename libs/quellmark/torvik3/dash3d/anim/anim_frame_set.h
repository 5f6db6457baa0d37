#pragma once
// The frames of one group of the frames archive, each decoded against its
// base. Made only by Load, which answers empty until every frame file and
// every base it names has arrived (asking the store for what is missing), so
// callers simply try again on a later tick.
#include <cstdint>

#include "quellmark/torvik3/dash3d/anim/anim_frame.h"
#include "tvl/containers/array.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::torvik3 {
class Cask;
}

namespace tvk::quellmark::dash3d {

class AnimFrameSet {
    struct Token {};

public:
    AnimFrameSet(Token, int group) : m_group(group) {}

    // basesInGroupZero: a base is file <id> of group 0, else file 0 of group <id>.
    static shared_ptr<AnimFrameSet> Load(torvik3::Cask& frames, torvik3::Cask& bases, int group,
                                         bool basesInGroupZero);
    bool TryLoad(torvik3::Cask& frames, torvik3::Cask& bases, bool basesInGroupZero);

    void ResizePrecise(int frame, int numerator, int denominator);

    int GetGroup() const { return m_group; }
    int GetNumFrames() const { return int(m_frames.size()); }
    // Frame -1 and ids past the group are no frame at all.
    const AnimFrame* GetFrame(int frame) const {
        return frame >= 0 && unsigned(frame) < m_frames.size() ? &m_frames[unsigned(frame)] : nullptr;
    }
    bool GetAnimateTransparencies(int frame) const {
        const AnimFrame* f = GetFrame(frame);
        return f != nullptr && f->AnimatesTransparency();
    }

private:
    Array<AnimFrame> m_frames;
    int m_group;
};

}  // namespace tvk::quellmark::dash3d
