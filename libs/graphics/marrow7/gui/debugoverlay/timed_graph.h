#pragma once
// A history of integer samples stamped with the frame time, drawn as a step
// plot over a sliding window of seconds and coloured column by column on a
// red-to-green scale. Only changes are stored: a value holds until the next
// one, so a steady value costs one sample. Samples older than the window
// (plus a tenth) are trimmed on every record and draw, keeping exactly one
// older sample so the plot reaches the left edge.
#include <cstdint>

#include "graphics/marrow7/gui/debugoverlay/data_recorder.h"
#include "graphics/marrow7/gui/debugoverlay/overlay_draw.h"
#include "graphics/marrow7/gui/debugoverlay/sample_ring.h"
#include "math/geometry/rect.h"

namespace tvk::graphics {
class Font;
class FontHelpers;
}  // namespace tvk::graphics

namespace tvk {

class TimedGraph {
public:
    // The largest picture Draw accepts; a caller larger than this is clamped.
    static constexpr int MAX_HEIGHT = 256;
    static constexpr int MAX_WIDTH = 512;
    // Samples kept in place before the graph allocates.
    static constexpr size_t IN_PLACE_SAMPLES = 3072;

    struct Element {
        int32_t m_value = 0;
        uint64_t m_time = 0;
    };
    using Samples = SampleRing<Element, IN_PLACE_SAMPLES>;
    struct Values {
        int32_t m_maximum = 1;  // the value that fills the full height
        int32_t m_mean = 0;
        int32_t m_min = 0;
        int32_t m_max = 0;
    };

    TimedGraph(uint32_t recorderCapacity, float recorderInterval) : m_recorder(recorderCapacity, recorderInterval) {}

    // Ignored at time 0 and when the value equals the newest sample's.
    void RecordValue(uint64_t timeMs, int32_t value);
    void SetMaximum(int32_t maximum) { m_values.m_maximum = maximum; }
    void SetHighIsGood() { m_highIsGood = true; }
    // The trimming window until the next Draw sets it (a graph that records
    // before it is first drawn keeps only its newest two samples otherwise).
    void SetDuration(int32_t seconds) { m_duration = seconds; }
    int32_t GetMean() const { return m_values.m_mean; }
    int32_t GetMin() const { return m_values.m_min; }
    int32_t GetMax() const { return m_values.m_max; }
    int32_t GetMaximum() const { return m_values.m_maximum; }
    bool IsHighGood() const { return m_highIsGood; }
    // Sum of the values stamped at or after timeMs - windowMs.
    uint32_t GetTotal(uint64_t timeMs, int32_t windowMs) const;
    // Empties the samples and the recorder and zeroes all four values.
    void Reset();

    // The plot with its background of black at `alpha`; the mean, min and
    // max become those of the samples walked. Sizes above MAX_WIDTH x
    // MAX_HEIGHT are clamped to them.
    void Draw(OverlayDraw gui, int x, int y, int width, int height, uint64_t timeMs, int durationSecs,
              int alpha);
    // The caption row under a graph of that geometry: the window and the
    // mean and max, coloured against the maximum.
    void DrawMarkers(OverlayDraw gui, graphics::FontHelpers& text, graphics::Font& font, int x, int y,
                     int width, int height, uint64_t timeMs, int durationSecs, int alpha);
    // Logs the recorder's records under a title.
    void PrintMeanRecordedValues(const char* title) const;

    const Samples& GetSamples() const { return m_samples; }
    uint64_t GetOldestTime() const { return m_oldestTime; }
    const math::Rect<int>& GetLastRect() const { return m_rect; }
    const DataRecorder<Values>& GetRecorder() const { return m_recorder; }

private:
    // Erases every sample before the one before `keep` (keep indexes m_samples).
    void TrimBefore(size_t keep);

    Samples m_samples;
    uint64_t m_oldestTime = 0;
    bool m_highIsGood = false;
    int32_t m_duration = 0;
    math::Rect<int> m_rect;
    Values m_values;
    DataRecorder<Values> m_recorder;
};

}  // namespace tvk
