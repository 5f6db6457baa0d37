/*
 * Reads a stored effect into up to ten tones and mixes them into one 8-bit wave. The archive
 * loaders go through Fetch and FromFetch to Decode, while the editing form has its own reader.
 * Times stay in milliseconds until MakeSound and ToWave convert them with Samples. Rendering holds
 * a process-wide lock, since the tones share scratch buffers.
 */
#include "quellmark/torvik3/sound/tvk_fx.h"

#include <algorithm>
#include <mutex>

namespace tvk::quellmark::sound {

namespace {

// Rendering shares the synthesiser's scratch tables.
std::mutex g_renderMutex;

// Rounds down, so 20 ms is 441 samples and 1 ms is 22; the product is formed in 64 bits to keep it
// from overflowing an int.
int Samples(int ms) { return int(int64_t(ms) * Tone::SAMPLE_RATE / 1000); }

shared_ptr<TvkFX> FromFetch(torvik3::CaskStatus status, const torvik3::CaskPacketPtr& packet,
                            bool* refused = nullptr) {
    if (refused != nullptr) *refused = false;
    if (status != torvik3::StatusReady() || !packet) return {};
    auto fx = tvk::make_shared<TvkFX>();
    if (!fx->Decode(*packet)) {
        if (refused != nullptr) *refused = true;
        return {};
    }
    return fx;
}

// The file the keys name, decoded when the archive has it.
template <class... Keys>
shared_ptr<TvkFX> Fetch(torvik3::Cask& archive, bool* refused, Keys... keys) {
    torvik3::CaskPacketPtr packet;
    const torvik3::CaskStatus status = archive.GetFile(packet, keys...);
    return FromFetch(status, packet, refused);
}

}  // namespace

shared_ptr<TvkFX> TvkFX::Load(torvik3::Cask& archive, int group, int file, bool* refused) {
    return Fetch(archive, refused, group, file);
}

shared_ptr<TvkFX> TvkFX::Load(torvik3::Cask& archive, int id) { return Fetch(archive, nullptr, id); }

shared_ptr<TvkFX> TvkFX::Load(torvik3::Cask& archive, const char* name) { return Fetch(archive, nullptr, name); }

shared_ptr<TvkFX> TvkFX::Load(torvik3::Cask& archive, const char* group, const char* file) {
    return Fetch(archive, nullptr, group, file);
}

bool TvkFX::Decode(GamePacket& p) {
    for (std::unique_ptr<Tone>& slot : m_tones) {
        const uint64_t at = p.GetPos();
        const int first = p.g1();
        if (!p.Ok()) return false;
        // A first byte of 0 is an empty slot; any other value already belongs to the tone, hence
        // the step back before Load. An empty slot is left as it was, so decode into a new effect.
        if (first == 0) continue;
        p.SetPos(at);
        slot = std::make_unique<Tone>();
        if (!slot->Load(p)) return false;
    }
    m_loopStart = p.g2();
    m_loopEnd = p.g2();
    return p.Ok();
}

shared_ptr<TvkFX> TvkFX::FromPacked(const std::vector<uint8_t>& bytes) {
    GamePacket p(bytes);
    auto fx = tvk::make_shared<TvkFX>();
    if (!fx->Decode(p)) return {};
    return fx;
}

shared_ptr<TvkFX> TvkFX::FromUncompressedSynth(const std::vector<uint8_t>& bytes) {
    GamePacket p(bytes);
    const int version = p.g1();
    auto fx = tvk::make_shared<TvkFX>();
    for (std::unique_ptr<Tone>& slot : fx->m_tones) slot = std::make_unique<Tone>();
    // Before version 2 a single duration stands ahead of the tones and serves all ten.
    if (version < 2) {
        const int duration = p.g2();
        if (duration > Tone::MAX_DURATION_MS) return {};
        for (std::unique_ptr<Tone>& tone : fx->m_tones) {
            tone->m_duration = duration;
            tone->m_start = 0;
        }
    }
    for (std::unique_ptr<Tone>& tone : fx->m_tones)
        if (!p.Ok() || !tone->LoadUncompressed(p, version)) return {};
    if (version == 1 || version == 2) {
        p.g3();
        p.g3();
    }
    fx->m_loopStart = fx->m_loopEnd = 0;
    if (version >= 3) {
        fx->m_loopStart = p.g2();
        fx->m_loopEnd = p.g2();
    }
    if (!p.Ok()) return {};
    return fx;
}

void TvkFX::MakeSound(std::vector<int8_t>& out) {
    int total = 0;
    for (const std::unique_ptr<Tone>& tone : m_tones)
        if (tone && tone->m_enabled) total = std::max(total, tone->m_start + tone->m_duration);
    out.clear();
    if (total <= 0) return;
    // Rounding start and duration down separately never gives more than rounding their sum, so the
    // mix stays inside the buffer: 10 ms + 10 ms is 220 + 220 samples out of 441.
    out.assign(size_t(Samples(total)), 0);
    std::lock_guard<std::mutex> lock(g_renderMutex);
    for (const std::unique_ptr<Tone>& tone : m_tones) {
        if (!tone || !tone->m_enabled) continue;
        const int n = Samples(tone->m_duration);
        // These samples last only until the next render, so they are mixed in while the lock is
        // still held.
        const int* samples = tone->Generate(n, tone->m_duration);
        const size_t o = size_t(Samples(tone->m_start));
        for (int j = 0; j < n; ++j) {
            int8_t& s = out[o + size_t(j)];
            // Clamping after each tone makes slot order matter: 100, 100 and -50 give 127 and then
            // 77, not 100.
            s = int8_t(std::clamp(int(s) + (samples[j] >> 8), -128, 127));
        }
    }
}

shared_ptr<Wave> TvkFX::ToWave() {
    std::vector<int8_t> samples;
    MakeSound(samples);
    return tvk::make_shared<Wave>(Tone::SAMPLE_RATE, std::move(samples), Samples(m_loopStart), Samples(m_loopEnd));
}

// The earliest start, the loop's included, sets one shift for everything, which keeps the relative
// timing. Tones at 50 and 130 ms with a loop from 90 to 200 give m = 2: the tones move to 10 and
// 90, the loop to 50 and 160. Disabled tones count too.
int TvkFX::OptimiseStart() {
    constexpr int NONE = 9999999;
    int m = NONE;
    for (const std::unique_ptr<Tone>& tone : m_tones)
        if (tone) m = std::min(m, tone->m_start / 20);
    const bool looped = m_loopStart < m_loopEnd;
    if (looped) m = std::min(m, m_loopStart / 20);
    if (m == 0 || m == NONE) return 0;
    for (const std::unique_ptr<Tone>& tone : m_tones)
        if (tone) tone->m_start -= 20 * m;
    if (looped) {
        m_loopStart -= 20 * m;
        m_loopEnd -= 20 * m;
    }
    return m;
}

}  // namespace tvk::quellmark::sound
