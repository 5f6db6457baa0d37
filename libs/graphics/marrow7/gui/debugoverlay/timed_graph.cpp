/*
 * Keeps a history of integer samples that RecordValue fills and Draw turns into bars, walking from
 * the newest back. Both trim old samples through TrimBefore, and Draw stores its duration as the
 * window that later records trim by. Draw also works out the mean, minimum and maximum that
 * DrawMarkers prints, so the caption matches the plot if it is drawn second. The backward walks
 * rely on samples arriving in time order.
 */
#include "graphics/marrow7/gui/debugoverlay/timed_graph.h"

#include <algorithm>
#include <cstdio>

#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/font_metrics.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "logger/logger.h"
#include "graphics/marrow7/gui/debugoverlay/gradient.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/string/fixed_string.h"

namespace tvk {

// A `keep` of 0 or 1 erases nothing; 5 erases four samples and leaves the old index 4 at the
// front. With `keep` no larger than the sample count, one sample survives, so RecordValue may read
// front() afterwards.
void TimedGraph::TrimBefore(size_t keep) {
    if (keep == 0) return;
    const size_t survivor = keep - 1;
    if (survivor == 0) return;
    m_samples.pop_front(survivor);
}

void TimedGraph::RecordValue(uint64_t timeMs, int32_t value) {
    if (timeMs == 0) return;
    if (!m_samples.empty() && m_samples.back().m_value == value) return;
    m_samples.push_back({value, timeMs});
    if (value > m_values.m_maximum) m_values.m_maximum = value;
    m_oldestTime = m_samples.front().m_time;
    // Signed, because early in a run the subtraction goes below zero: at 500 ms with a 1 s window
    // the cut-off is -600, and nothing is trimmed.
    const int64_t cutoff = int64_t(timeMs) - int64_t(m_duration) * 1100;
    if (int64_t(m_oldestTime) >= cutoff) return;
    // The first sample inside the window; the one just before it stays so
    // the plot still reaches the left edge.
    size_t inside = 0;
    while (inside < m_samples.size() && int64_t(m_samples[inside].m_time) < cutoff) ++inside;
    TrimBefore(inside);
    m_oldestTime = m_samples.front().m_time;
}

uint32_t TimedGraph::GetTotal(uint64_t timeMs, int32_t windowMs) const {
    uint32_t total = 0;
    const int64_t from = int64_t(timeMs) - int64_t(windowMs);
    // Goes from newest to oldest, so the first sample before `from` ends the sum. With 1, 2 and 4
    // stamped 100, 200 and 300, a window of 100 at time 300 starts at 200 and gives 6.
    for (size_t i = m_samples.size(); i-- > 0;) {
        if (int64_t(m_samples[i].m_time) < from) break;
        total += uint32_t(m_samples[i].m_value);
    }
    return total;
}

void TimedGraph::Reset() {
    m_recorder.Reset();
    m_samples.clear();
    // The ceiling becomes 0 here, not the 1 of a fresh graph; Draw raises it to at least 1 before
    // dividing by it.
    m_values = Values{0, 0, 0, 0};
}

void TimedGraph::Draw(OverlayDraw gui, int x, int y, int width, int height, uint64_t timeMs,
                      int durationSecs, int alpha) {
    // A font larger than the graphs were laid out for asks for more than the
    // column array holds: draw the largest graph that fits instead.
    width = std::clamp(width, 0, MAX_WIDTH);
    height = std::clamp(height, 0, MAX_HEIGHT);
    m_duration = durationSecs;
    m_rect = math::Rect<int>(x, y, width, height);
    gui.AddColouredRectangle(x, y, width, height, uint32_t(alpha) & 0xFF, graphics::GUIManager::BLEND_ALPHA);
    if (width == 0 || height == 0) return;

    fixed_vector<int32_t, MAX_WIDTH> columns(size_t(width), 0);
    const double window = std::max(1.0, double(durationSecs) * 1000.0);
    const int64_t ceiling = std::max(m_values.m_maximum, 1);
    double previous = double(width);
    int64_t sum = 0;
    int32_t count = 0;
    int32_t low = 2147483647;
    int32_t high = 0;
    for (size_t i = m_samples.size(); i-- > 0;) {
        const Element& sample = m_samples[i];
        // Age moves a sample left from the right edge: 2000 ms old in a 10 s window 100 wide, it
        // lands at 100 - 20 = 80.
        double position = double(width) - (double(timeMs) - double(sample.m_time)) * double(width) / window;
        const bool leftEdge = position < 0.0;
        position = std::max(position, 0.0);
        // A sample stamped exactly timeMs lands on width, one past the last column.
        if (position >= double(width)) position = double(width - 1);
        int32_t bar = int32_t(int64_t(sample.m_value) * height / ceiling);
        // A small positive value would round down to nothing: 1 of 1000 at height 100 gives 0, and
        // is shown as one pixel.
        if (bar == 0 && sample.m_value > 0) bar = 1;
        if (bar > 0) {
            const int c = int(position);
            const int p = int(previous);
            // The value held until the next newer sample, so it fills the columns between the two.
            // The end columns are shared and keep the taller bar.
            for (int k = c + 1; k < p && k < width; ++k) columns[size_t(k)] = bar;
            columns[size_t(c)] = std::max(columns[size_t(c)], bar);
            if (p != c && p < width) columns[size_t(p)] = std::max(columns[size_t(p)], bar);
        }
        previous = position;
        sum += sample.m_value;
        ++count;
        low = std::min(low, sample.m_value);
        high = std::max(high, sample.m_value);
        if (leftEdge) {
            // The walk ends here, so removing samples from the front cannot upset its index.
            TrimBefore(i);
            break;
        }
    }
    if (count > 0) {
        m_values.m_mean = int32_t(sum / count);
        m_values.m_min = low;
        m_values.m_max = high;
    }

    // Neighbouring columns of equal height become one rectangle, which keeps down the number of
    // GUI elements.
    for (int i = 0; i < width;) {
        const int32_t v = columns[size_t(i)];
        int j = i + 1;
        while (j < width && columns[size_t(j)] == v) ++j;
        if (v > 0) {
            const uint32_t colour = m_highIsGood ? RedGreenGradient(v, 0, height) : RedGreenGradient(v, height, 0);
            // SetMaximum may have put the ceiling below a stored value, and the bar is then taller
            // than the plot.
            const int h = std::min(height, v);
            gui.AddColouredRectangle(x + i, y + height - h, j - i, h, (colour & 0xFFFFFF00u) | (uint32_t(alpha) & 0xFF),
                                     graphics::GUIManager::BLEND_ALPHA);
        }
        i = j;
    }
}

void TimedGraph::DrawMarkers(OverlayDraw gui, graphics::FontHelpers& text, graphics::Font& font, int x,
                             int y, int width, int height, uint64_t /*timeMs*/, int durationSecs, int alpha) {
    const uint32_t a = uint32_t(alpha) & 0xFF;
    graphics::TextProperties properties(font, graphics::TextFlags(graphics::TextFlags::IGNORE_TAGS));
    properties.SetColours(0xFFFFFF00u | a, 0x80u);
    const graphics::FontMetrics& metrics = font.GetFontMetrics();
    const int rowTop = y + height;
    gui.AddColouredRectangle(x, rowTop, width, metrics.GetMaxAscent() + metrics.GetMaxDescent(), a / 2,
                             graphics::GUIManager::BLEND_ALPHA);
    fixed_string<32> secs;
    secs.sprintf("%d secs", durationSecs);
    properties.SetAlignment(graphics::FontAlign::LEFT_TOP);
    text.DrawString(std::string_view(secs.c_str()), x, rowTop, 0, properties);

    const int maximum = m_values.m_maximum;
    auto tag = [&](int value) {
        const uint32_t g = m_highIsGood ? RedGreenGradient(value, 0, maximum) : RedGreenGradient(value, maximum, 0);
        return (g & 0xFFFFFF00u) | a | 0x1000000u;
    };
    fixed_string<128> caption;
    caption.sprintf("[<col=%08X>%d avg</col>, <col=%08X>%d max</col>]", tag(m_values.m_mean), m_values.m_mean,
                    tag(m_values.m_max), m_values.m_max);
    const std::string_view view(caption.c_str());
    const int captionWidth = graphics::FontHelpers::GetStringWidth(view, metrics, false);
    properties.ClearFlag(graphics::TextFlags::IGNORE_TAGS);
    text.DrawString(view, x + width / 2 - captionWidth / 2, rowTop, 0, properties);
}

void TimedGraph::PrintMeanRecordedValues(const char* title) const {
    LOG_PRINTF("\n%s", title);
    LOG_PRINTF("-------------------------------------------------------------");
    LOG_PRINTF("\tMeanValue \tElapsedTime");
    for (const auto& record : m_recorder.GetRecordedData())
        LOG_PRINTF("\t%d\t\t%f", record.m_data.m_mean, double(record.m_time));
}

}  // namespace tvk
