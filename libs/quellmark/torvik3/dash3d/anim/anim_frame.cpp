/*
 * Decodes a frame file into parallel arrays of transform indices and x, y, z values, and rescales
 * those that are distances. The constructor reads through two cursors at once, one over the flag
 * bytes and one over the packed values they announce. It works in local buffers and fills the
 * arrays only after the sizes agree, so an early return leaves no transforms.
 */
#include "anim_frame.h"

#include "logger/logger.h"

namespace tvk::quellmark::dash3d {

AnimFrame::AnimFrame(const shared_ptr<GamePacket>& file, const shared_ptr<AnimBase>& base) : m_base(base) {
    m_count = 0;
    if (!file || !base) return;
    GamePacket flags(*file);
    flags.SetPos(2);
    const int count = flags.g1();
    GamePacket values(*file);
    // The header takes 3 bytes and the flags count bytes: with count 4, flags fill bytes 3 to 6
    // and values start at 7.
    values.SetPos(3 + uint64_t(count));
    if (count > base->GetNumT() || !flags.Ok()) {
        LOG_DEBUG("AnimFrame: %d transforms for a base of %d", count, base->GetNumT());
        return;
    }
    // At most one origin plus the transform itself per base transform.
    int transform[512], xs[512], ys[512], zs[512];
    int n = 0;
    int lastFlagged = -1;
    bool transparency = false;
    for (int i = 0; i < count; ++i) {
        const int flag = flags.g1();
        if (flag == 0) continue;
        const int type = base->GetType(i);
        if (type != 0) {
            // An unflagged origin passed since the last flagged transform is emitted first, so
            // this transform does not work about an older one. Types 0, 1, 1 with flags 0, 1, 1
            // give transforms 0, 1, 2: the origin is not repeated for the last.
            for (int k = i - 1; k > lastFlagged; --k) {
                if (base->GetType(k) == 0) {
                    transform[n] = k;
                    xs[n] = ys[n] = zs[n] = 0;
                    ++n;
                    break;
                }
            }
        }
        // An omitted axis gets the value that changes nothing: scales count in 128ths, the other
        // types add or turn by 0.
        const int def = type == 3 ? 128 : 0;
        transform[n] = i;
        xs[n] = (flag & 1) != 0 ? values.gSmart1or2s() : def;
        ys[n] = (flag & 2) != 0 ? values.gSmart1or2s() : def;
        zs[n] = (flag & 4) != 0 ? values.gSmart1or2s() : def;
        ++n;
        if (type == 5) transparency = true;
        lastFlagged = i;
    }
    // A frame must use its whole file; anything else is a damaged file.
    if (!values.Ok() || !flags.Ok() || values.GetPos() != values.GetSize()) {
        LOG_DEBUG("AnimFrame: values end at %llu of %llu (pos2 == p.GetSize() fails); frame left empty",
                  static_cast<unsigned long long>(values.GetPos()), static_cast<unsigned long long>(values.GetSize()));
        return;
    }
    m_count = n;
    m_transform = Array<int>(unsigned(n));
    m_x = Array<int>(unsigned(n));
    m_y = Array<int>(unsigned(n));
    m_z = Array<int>(unsigned(n));
    for (int j = 0; j < n; ++j) {
        m_transform[unsigned(j)] = transform[j];
        m_x[unsigned(j)] = xs[j];
        m_y[unsigned(j)] = ys[j];
        m_z[unsigned(j)] = zs[j];
    }
    m_animatesTransparency = transparency;
}

void AnimFrame::ResizePrecise(int numerator, int denominator) {
    if (denominator == 0 || !m_base) return;
    for (int j = 0; j < GetCount(); ++j) {
        const int type = m_base->GetType(m_transform[unsigned(j)]);
        // Only origins and translations are distances; angles, scale ratios and alpha steps do not
        // depend on model size.
        if (type != 0 && type != 1) continue;
        // Multiply before dividing, so ratios below 1 do not become 0.
        m_x[unsigned(j)] = int(int64_t(m_x[unsigned(j)]) * numerator / denominator);
        m_y[unsigned(j)] = int(int64_t(m_y[unsigned(j)]) * numerator / denominator);
        m_z[unsigned(j)] = int(int64_t(m_z[unsigned(j)]) * numerator / denominator);
    }
}

}  // namespace tvk::quellmark::dash3d
