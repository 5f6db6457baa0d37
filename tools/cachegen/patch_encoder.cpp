/*
 * Lays a patch out as one byte stream, field by field: the envelope sets are walked several times,
 * each pass writing one part of each set. Run lists end with 0, while the other lists carry no
 * length beside them and depend on counts written earlier. The order of the passes is therefore
 * part of the format, and list sizes that disagree are written as given.
 */
#include "cachegen/patch_encoder.h"

#include "cachegen/song_encoder.h"

#include <cstddef>

namespace tvk::cachegen {

namespace {
// A run of 0 in the list would read as its end.
void Runs(std::vector<uint8_t>& out, const std::vector<int>& runs) {
    for (int r : runs) out.push_back(uint8_t(r));
    out.push_back(0);
}
void AppendBytes(std::vector<uint8_t>& out, const std::vector<int>& values) {
    for (int v : values) out.push_back(uint8_t(v));
}
void ScaleKeys(std::vector<uint8_t>& out, const std::vector<int>& keys) {
    // The first key is stored whole, later ones as the gap minus 1, so keys must rise strictly:
    // 10, 20, 21 becomes 10, 9, 0.
    for (size_t i = 0; i < keys.size(); ++i) out.push_back(uint8_t(i == 0 ? keys[0] : keys[i] - keys[i - 1] - 1));
}
}  // namespace

std::vector<uint8_t> EncodePatch(const PatchFixture& p) {
    std::vector<uint8_t> out;
    Runs(out, p.classRuns);
    AppendBytes(out, p.classes);
    Runs(out, p.panRuns);
    AppendBytes(out, p.pans);
    Runs(out, p.envelopeRuns);
    AppendBytes(out, p.envelopeRefs);
    // These counts are the only sizes stored for the envelope lists further down.
    for (const PatchEnvelopeFixture& s : p.sets) {
        out.push_back(uint8_t(s.volumeLevels.size()));
        out.push_back(uint8_t(s.releaseSteps.size()));
    }
    out.push_back(uint8_t(p.volumeScaleKeys.size()));
    out.push_back(uint8_t(p.panScaleKeys.size()));
    Runs(out, p.waveRuns);
    std::vector<uint8_t> high;
    for (int key = 0; key < 128; ++key) {
        // The step from the key before, modulo 65536: a drop of 256 is 0xFF00, so 0 goes here and
        // 255 into the block of high bytes after all 128 low ones.
        const int d = (p.pitch[size_t(key)] - (key ? p.pitch[size_t(key - 1)] : 0)) & 0xFFFF;
        out.push_back(uint8_t(d & 0xFF));
        high.push_back(uint8_t(d >> 8));
    }
    out.insert(out.end(), high.begin(), high.end());
    for (uint32_t code : p.waveCodes) AppendMidiVarLen(out, code);
    AppendBytes(out, p.waveVolumes);
    out.push_back(uint8_t(p.volume));
    for (const PatchEnvelopeFixture& s : p.sets) {
        AppendBytes(out, s.volumeLevels);
        AppendBytes(out, s.releaseLevels);
    }
    AppendBytes(out, p.volumeScaleLevels);
    AppendBytes(out, p.panScaleLevels);
    for (const PatchEnvelopeFixture& s : p.sets) AppendBytes(out, s.releaseSteps);
    for (const PatchEnvelopeFixture& s : p.sets) AppendBytes(out, s.volumeSteps);
    ScaleKeys(out, p.volumeScaleKeys);
    ScaleKeys(out, p.panScaleKeys);
    for (const PatchEnvelopeFixture& s : p.sets) out.push_back(uint8_t(s.decay));
    for (const PatchEnvelopeFixture& s : p.sets) {
        // A key scale takes up a byte only if its set has that envelope or decay.
        if (!s.volumeLevels.empty()) out.push_back(uint8_t(s.envelopeKeyScale));
        if (!s.releaseSteps.empty()) out.push_back(uint8_t(s.releaseKeyScale));
        if (s.decay > 0) out.push_back(uint8_t(s.decayKeyScale));
    }
    for (const PatchEnvelopeFixture& s : p.sets) out.push_back(uint8_t(s.vibratoRate));
    for (const PatchEnvelopeFixture& s : p.sets)
        if (s.vibratoRate > 0) out.push_back(uint8_t(s.vibratoDepth));
    for (const PatchEnvelopeFixture& s : p.sets)
        if (s.vibratoDepth > 0) out.push_back(uint8_t(s.vibratoDelay));
    return out;
}

}  // namespace tvk::cachegen
