// Filtering a combo field's 10 000 entries as the user types, each against
// a plain prefix scan of the same labels in the same run ("speed_ratio" is
// the scan's time over the field's):
// - ComboFilterRebuild: the filtered list rebuilt from every entry for a
//   two-letter text (what a delete, a paste or an overwritten selection
//   costs); the baseline scans all labels once for the same prefix.
// - ComboFilterTyping: the text cleared (a rebuild over all entries), then
//   four letters typed, each narrowing the list left by the one before; the
//   baseline scans all labels anew for each of the five prefixes, as a
//   filter without the narrowing would.
// Labels are ASCII words of 4 to 10 letters from a fixed seed; both sides
// compare ASCII letters without case.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bytepacking/packet_view.h"
#include "cachegen/engine_font_encoder.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_metrics.h"
#include "support/baseline.h"
#include "ui/components/combo_field.h"
#include "ui/tests/test_host.h"

namespace {

using namespace tvk;

constexpr int kEntries = 10000;

class UnplacedSheet final : public graphics::FontGlyphSheet {
public:
    bool GetPlacement(const render::Texture*&, math::Rect<float>&) const override { return false; }
};

// Metrics only: every code 6 wide, so the field's width never trims.
shared_ptr<graphics::Font> MakeFont() {
    cachegen::EngineFontRecord r;
    for (int c = 0; c < 256; ++c) {
        r.widths[size_t(c)] = 6;
        r.heights[size_t(c)] = 8;
    }
    r.verticalSpacing = 10;
    r.maxAscent = 8;
    r.maxDescent = 2;
    const cachegen::Bytes bytes = cachegen::EncodeEngineFontMetrics(r);
    PacketView view(bytes.data(), bytes.size());
    auto metrics = make_shared<graphics::FontMetrics>();
    metrics->LoadFromPacket(1, view);
    return make_shared<graphics::Font>(metrics, make_shared<UnplacedSheet>());
}

std::vector<std::string> Labels() {
    std::vector<std::string> out;
    uint32_t state = 12345;
    const auto next = [&] { return (state = state * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < kEntries; ++i) {
        std::string word;
        const uint32_t length = 4 + next() % 7;
        for (uint32_t k = 0; k < length; ++k) word += char((k == 0 && next() % 2 ? 'A' : 'a') + next() % 26);
        out.push_back(word);
    }
    return out;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

// The plain scan: indices of the labels that start with the prefix.
void PrefixScan(const std::vector<std::string>& labels, const std::string& prefix, std::vector<uint16_t>& out) {
    out.clear();
    for (size_t i = 0; i < labels.size(); ++i) {
        const std::string& l = labels[i];
        if (l.size() < prefix.size()) continue;
        size_t k = 0;
        while (k < prefix.size() && Lower(l[k]) == Lower(prefix[k])) ++k;
        if (k == prefix.size()) out.push_back(uint16_t(i));
    }
}

class Provider final : public ui::UIValueLabelProvider {
public:
    explicit Provider(const std::vector<std::string>& labels) : m_labels(labels) {}
    void ForEach(const Callback& callback) const override {
        for (size_t i = 0; i < m_labels.size(); ++i) callback(int(i), StringView(m_labels[i]));
    }
    bool IsReady() const override { return true; }
    size_t GetCount() const override { return m_labels.size(); }
    StringView GetCurrentLabel() const override { return StringView(); }

private:
    const std::vector<std::string>& m_labels;
};

struct Setup {
    Setup() : labels(Labels()), font(MakeFont()), field(make_shared<ui::ComboField>(&host)) {
        field->SetCurrentWidth(100000);
        field->UpdateTextRunSettings(*font);
        field->SetEntries(Provider(labels));
        // The field's own order, so both sides scan the same sequence.
        labels.clear();
        for (const ui::ComboField::Entry& e : field->GetEntries()) labels.push_back(e.m_label);
        typed = labels[size_t(kEntries / 2)].substr(0, 4);
    }
    void Type(char c) { field->HandleKeyInput(ui::ComboField::KEY_CHARACTER, uint8_t(c), 0); }
    void ClearText() {
        field->HandleKeyInput(ui::ComboField::KEY_A, 0, ui::ComboField::MODIFIER_SHORTCUT);
        field->HandleKeyInput(ui::ComboField::KEY_DELETE, 0, 0);
        field->HandleKeyInput(ui::ComboField::KEY_CHARACTER, 8, 0);  // the delete's own character, swallowed
    }

    ui::test::TestHost host;
    std::vector<std::string> labels;
    shared_ptr<graphics::Font> font;
    shared_ptr<ui::ComboField> field;
    std::string typed;
    std::vector<uint16_t> scanned;
};

void ComboFilterRebuild(benchmark::State& state) {
    Setup s;
    s.Type(s.typed[0]);
    s.Type(s.typed[1]);
    const std::string prefix = s.typed.substr(0, 2);
    tvk::bench::CompareWithBaseline(
        state, [&] { s.field->UpdateFilteredEntries(ui::ComboField::REBUILD); },
        [&] {
            PrefixScan(s.labels, prefix, s.scanned);
            benchmark::DoNotOptimize(s.scanned.data());
        });
    state.counters["entries_kept"] = double(s.field->GetVisibleEntryIndices().size());
    state.counters["same_as_scan"] = s.field->GetVisibleEntryIndices() == s.scanned ? 1 : 0;
}
BENCHMARK(ComboFilterRebuild);

void ComboFilterTyping(benchmark::State& state) {
    Setup s;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            s.ClearText();
            for (char c : s.typed) s.Type(c);
        },
        [&] {
            for (size_t n = 0; n <= s.typed.size(); ++n) PrefixScan(s.labels, s.typed.substr(0, n), s.scanned);
            benchmark::DoNotOptimize(s.scanned.data());
        });
    state.counters["entries_kept"] = double(s.field->GetVisibleEntryIndices().size());
    state.counters["same_as_scan"] = s.field->GetVisibleEntryIndices() == s.scanned ? 1 : 0;
}
BENCHMARK(ComboFilterTyping);

}  // namespace
