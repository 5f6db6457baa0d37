/*
 * Reads, writes and plays back a breakpoint curve. The loaders fill the point count, positions and
 * levels together; GenInit rewinds the generator, and each GenNext then returns the level of one
 * sample and moves along the line to the next breakpoint.
 */
#include "quellmark/torvik3/sound/envelope.h"

#include "core/no_coverage.h"

namespace tvk::quellmark::sound {

bool Envelope::Load(GamePacket& p) {
    m_form = p.g1();
    m_start = int32_t(p.g4());
    m_end = int32_t(p.g4());
    return LoadPoints(p);
}

bool Envelope::LoadPoints(GamePacket& p) {
    const int count = p.g1();
    if (!p.Ok() || count == 0) return false;
    std::vector<int> positions(static_cast<size_t>(count));
    std::vector<int> levels(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        positions[size_t(i)] = p.g2();
        levels[size_t(i)] = p.g2();
    }
    // The points are committed only after the whole read succeeded, so truncated data leaves the
    // previous curve intact.
    if (!p.Ok()) return false;
    m_pointCount = count;
    m_positions = std::move(positions);
    m_levels = std::move(levels);
    return true;
}

bool Envelope::LoadUncompressed(GamePacket& p) {
    if (!Load(p)) return false;
    // Load has ensured at least one point. With exactly one, both lines write the same element and
    // 65535 stays.
    m_positions.front() = 0;
    m_positions.back() = 65535;
    m_present = m_form != 0;
    return true;
}

void Envelope::SaveUncompressed(std::vector<uint8_t>& out) const {
    Put1(out, m_form);
    Put4(out, m_start);
    Put4(out, m_end);
    Put1(out, m_pointCount);
    for (int i = 0; i < m_pointCount; ++i) {
        Put2(out, m_positions[size_t(i)]);
        Put2(out, m_levels[size_t(i)]);
    }
}

void Envelope::GenInit() {
    m_nextBreak = 0;
    m_index = 0;
    m_step = 0;
    m_level = 0;
    m_counter = 0;
}

// Once a sample: outside the fuzz build's coverage tracing.
TVK_NO_COVERAGE int Envelope::GenNext(int period) {
    if (m_counter >= m_nextBreak) {
        // Reloading the exact level drops the rounding error of the truncated steps. Past the last
        // point this happens on every call, which holds the final level.
        m_level = m_levels[size_t(m_index)] << 15;
        if (++m_index >= m_pointCount) m_index = m_pointCount - 1;
        m_nextBreak = int(double(period) / 65536.0 * double(m_positions[size_t(m_index)]));
        // Breakpoints that fall on the same sample would divide by zero; the old step does no
        // harm, as the next call reloads the level.
        if (m_nextBreak > m_counter) {
            const int64_t target = int64_t(m_levels[size_t(m_index)]) << 15;
            // For the default curve and a period of 1000 the break is at 999 and the step 2149600,
            // about 65.6 levels a sample.
            m_step = int((target - m_level) / (m_nextBreak - m_counter));
        }
    }
    const int result = m_level >> 15;
    m_level = int32_t(uint32_t(m_level) + uint32_t(m_step));  // wraps like the 32-bit original
    ++m_counter;
    return result;
}

}  // namespace tvk::quellmark::sound
