/*
 * Unpacks a sound file into audio packets and decodes them one after another into signed 8-bit
 * samples. The loaders first make sure the shared setup is there, then pass the file's bytes to
 * FromBytes. Decoding is stateful: a packet is overlapped with the block kept from the one before,
 * so packets must go in order between Restart and Finish. The setup and its refusal are
 * process-wide and guarded by one mutex.
 */
#include "quellmark/torvik3/sound/tvk_vorbis.h"

#include <algorithm>
#include <mutex>

#include "logger/logger.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/core/utils/math_tool.h"

namespace tvk::quellmark::sound {

namespace {

using core::math::MathTool;

// Guards the process-wide setup: loaders on one thread, decoders anywhere.
std::mutex g_setupMutex;
shared_ptr<const VorbisSetup> g_setup;
bool g_setupRefused = false;

// Call with g_setupMutex held. The first outcome stands for the rest of the process: later bytes
// are not looked at, whether the setup was taken or refused.
bool AcceptSetup(const uint8_t* data, size_t size) {
    if (g_setup) return true;
    if (g_setupRefused) return false;
    g_setup = VorbisSetup::Parse(data, size);
    if (!g_setup) {
        g_setupRefused = true;
        LOG_WARN("packed sounds: the shared setup is refused; no compressed sound can be decoded");
        return false;
    }
    return true;
}

shared_ptr<TvkVorbis> FromFetch(torvik3::CaskStatus status, const torvik3::CaskPacketPtr& packet) {
    if (status != torvik3::StatusReady() || !packet) return {};
    const uint64_t pos = packet->GetPos();
    return TvkVorbis::FromBytes(packet->GetDataPtr() + pos, size_t(packet->GetSize() - pos), TvkVorbis::GetSetup());
}

// Any of the archive's ways of naming a file. Before the setup has arrived
// the file is only asked for, so that it is at hand when the setup is.
template <class... Names>
shared_ptr<TvkVorbis> LoadFile(torvik3::Cask& archive, Names... names) {
    if (!TvkVorbis::GetHeaders(archive)) {
        archive.RequestDownload(names...);
        return {};
    }
    torvik3::CaskPacketPtr packet;
    const torvik3::CaskStatus status = archive.GetFile(packet, names...);
    return FromFetch(status, packet);
}

}  // namespace

bool TvkVorbis::GetHeaders(torvik3::Cask& archive) {
    std::lock_guard<std::mutex> lock(g_setupMutex);
    if (g_setup) return true;
    if (g_setupRefused) return false;
    torvik3::CaskPacketPtr packet;
    // A fetch that is not ready leaves g_setupRefused alone, so the next call tries again.
    if (archive.GetFile(packet, 0, 0) != torvik3::StatusReady() || !packet) return false;
    const uint64_t pos = packet->GetPos();
    return AcceptSetup(packet->GetDataPtr() + pos, size_t(packet->GetSize() - pos));
}

bool TvkVorbis::ProcessHeaders(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(g_setupMutex);
    return AcceptSetup(bytes.data(), bytes.size());
}

shared_ptr<const VorbisSetup> TvkVorbis::GetSetup() {
    std::lock_guard<std::mutex> lock(g_setupMutex);
    return g_setup;
}

shared_ptr<TvkVorbis> TvkVorbis::Load(torvik3::Cask& archive, const char* name) { return LoadFile(archive, name); }

shared_ptr<TvkVorbis> TvkVorbis::Load(torvik3::Cask& archive, const char* group, const char* file) {
    return LoadFile(archive, group, file);
}

shared_ptr<TvkVorbis> TvkVorbis::Load(torvik3::Cask& archive, int group, int file) {
    return LoadFile(archive, group, file);
}

shared_ptr<TvkVorbis> TvkVorbis::Load(torvik3::Cask& archive, int id) { return LoadFile(archive, id); }

shared_ptr<TvkVorbis> TvkVorbis::FromBytes(const uint8_t* data, size_t size, shared_ptr<const VorbisSetup> setup) {
    // Restart and DecodeAudioPacket use the setup without testing it, so no sound is made without
    // one.
    if (!setup) return {};
    auto sound = tvk::make_shared<TvkVorbis>(std::move(setup));
    if (!sound->DecodeTvkVorbis(data, size)) return {};
    return sound;
}

TvkVorbis::TvkVorbis(shared_ptr<const VorbisSetup> setup) : m_setup(std::move(setup)) {}

// A false return may leave the fields partly filled; FromBytes then drops the object.
bool TvkVorbis::DecodeTvkVorbis(const uint8_t* data, size_t size) {
    GamePacket p(std::vector<uint8_t>(data, data + size));
    const uint32_t rate = p.g4();
    const uint32_t samples = p.g4();
    const int32_t loopStart = int32_t(p.g4());
    const int32_t loopEnd = int32_t(p.g4());
    const uint32_t packets = p.g4();
    if (!p.Ok() || rate == 0 || rate > 0x7FFFFFFFu || samples > MAX_SAMPLES) return false;
    // Each packet takes at least its one length byte.
    if (uint64_t(packets) > p.GetSize() - p.GetPos()) return false;
    // A negative end marks a bidirectional loop and holds the position as its complement: -1001
    // means 1000, and -1 can still mean 0.
    const bool bidirectional = loopEnd < 0;
    const int32_t loopEndAt = bidirectional ? ~loopEnd : loopEnd;
    if (loopStart < 0 || uint32_t(loopStart) > MAX_SAMPLES || uint32_t(loopEndAt) > MAX_SAMPLES) return false;
    m_sampleRate = int(rate);
    m_sampleCount = int(samples);
    m_loopStart = loopStart;
    m_loopEnd = loopEndAt;
    m_bidirectional = bidirectional;
    m_packets.assign(packets, {});
    const uint8_t* bytes = p.GetDataPtr();
    uint64_t pos = p.GetPos();
    const uint64_t end = p.GetSize();
    for (std::vector<uint8_t>& packet : m_packets) {
        // The length is the sum of bytes up to and including the first that is not 255: 255, 45 is
        // 300, and exactly 255 takes 255, 0.
        uint64_t length = 0;
        for (;;) {
            if (pos >= end) return false;
            const uint8_t b = bytes[pos++];
            length += b;
            if (b != 255) break;
        }
        if (length > end - pos) return false;
        packet.assign(bytes + pos, bytes + pos + length);
        pos += length;
    }
    return true;
}

const std::vector<float>& TvkVorbis::DecodeAudioPacket(int index) {
    const VorbisSetup& s = *m_setup;
    const std::vector<uint8_t>& packet = m_packets[size_t(index)];
    BitUnpacker in(packet.data(), packet.size());
    m_result.clear();
    const int bs0 = s.m_blocksize0;
    const int bs1 = s.m_blocksize1;
    // Both blocks get the larger size because they trade places once a packet is decoded.
    if (m_block.size() != size_t(bs1)) m_block.assign(size_t(bs1), 0.0f);
    if (m_previous.size() != size_t(bs1)) m_previous.assign(size_t(bs1), 0.0f);
    if (m_spectrum.size() != size_t(bs1 / 2)) m_spectrum.assign(size_t(bs1 / 2), 0.0f);

    in.ReadBit();  // packet type, not checked
    const int modes = int(s.m_modeBlockflag.size());
    const int mode = int(in.ReadBits(MathTool::BitsRequired(modes - 1)));
    // Three modes take two bits, which can also say 3. Returning here leaves the kept block
    // untouched, so the next packet overlaps with the last one decoded.
    if (mode >= modes) return m_result;  // no such mode: the packet is dropped
    const bool longBlock = s.m_modeBlockflag[size_t(mode)];
    const int n = longBlock ? bs1 : bs0;
    bool previousWindow = true, nextWindow = true;
    if (longBlock) {
        previousWindow = in.ReadBit() != 0;
        nextWindow = in.ReadBit() != 0;
    }
    int leftStart = 0, leftSize = n / 2;
    // A long block beside a short one gets a short slope centred on its quarter point. With n =
    // 2048 and bs0 = 256 the left slope covers 448 to 575 and the right one 1472 to 1599.
    if (!previousWindow) {
        leftStart = n / 4 - bs0 / 4;
        leftSize = bs0 / 2;
    }
    int rightStart = n / 2, rightEnd = n, rightSize = n / 2;
    if (!nextWindow) {
        rightStart = 3 * n / 4 - bs0 / 4;
        rightEnd = 3 * n / 4 + bs0 / 4;
        rightSize = bs0 / 2;
    }

    const Mapping& mapping = s.m_mapping[size_t(s.m_modeMapping[size_t(mode)])];
    const Floor& floor = s.m_floor[size_t(mapping.m_submapFloor[size_t(mapping.m_mux)])];
    const Floor::FloorDecoder decoded = floor.PacketDecode(s.m_codebook, in);
    const bool used = decoded.HasResidue();
    const int half = n / 2;
    for (int i = 0; i < mapping.m_submaps; ++i) {
        std::fill(m_spectrum.begin(), m_spectrum.begin() + half, 0.0f);
        s.m_residue[size_t(mapping.m_submapResidue[size_t(i)])].PacketDecode(m_spectrum.data(), half, !used,
                                                                             s.m_codebook, in);
    }
    if (used) {
        decoded.SynthMul(m_spectrum.data(), half);
        (longBlock ? *s.m_transform1 : *s.m_transform0).Inverse(m_spectrum.data(), m_block.data(), m_scratch);
        const std::vector<float>& leftWindow = leftSize == bs1 / 2 ? s.m_window1 : s.m_window0;
        const std::vector<float>& rightWindow = rightSize == bs1 / 2 ? s.m_window1 : s.m_window0;
        // The tables hold the rising half, so the right slope reads its table backwards. Samples
        // before the left slope and past the right one are not cleared; leftStart and
        // m_previousOverlap keep them out of the sums.
        for (int k = 0; k < leftSize; ++k) m_block[size_t(leftStart + k)] *= leftWindow[size_t(k)];
        for (int k = 0; k < rightSize; ++k) m_block[size_t(rightStart + k)] *= rightWindow[size_t(rightSize - 1 - k)];
    } else {
        std::fill(m_block.begin() + half, m_block.begin() + n, 0.0f);
    }

    const int p = m_previousSize;
    // The first packet has nothing to overlap with and only fills the kept block.
    if (p > 0) {
        // Output runs from the middle of the previous block to the middle of this one. A 2048
        // block with a short right slope, then a 256 block, gives 576 samples: the old block
        // supplies 0 to 575, and the new one's 128 start at base = 448.
        const int count = (p + n) / 4;
        m_result.assign(size_t(count), 0.0f);
        // Window flags that do not match the neighbouring block sizes would
        // reach past the result: only what fits is added.
        if (!m_previousSilent) {
            const int overlap = std::min(m_previousOverlap, count);
            for (int i = 0; i < overlap; ++i) m_result[size_t(i)] += m_previous[size_t(p / 2 + i)];
        }
        if (used) {
            const int length = half - leftStart;
            const int base = count - length;
            for (int k = std::max(0, -base); k < length; ++k)
                m_result[size_t(base + k)] += m_block[size_t(leftStart + k)];
        }
    }
    // Keeps this block without copying it; the next packet writes over the other one.
    std::swap(m_previous, m_block);
    m_previousSize = n;
    m_previousOverlap = rightEnd - half;
    m_previousSilent = !used;
    return m_result;
}

// A previous size of 0 makes the next packet count as the first. The output is zeroed at its full
// length, so if the packets make too few samples the rest is silence.
void TvkVorbis::Restart() {
    m_previousSize = 0;
    m_previousOverlap = 0;
    m_previousSilent = false;
    m_previous.assign(size_t(m_setup->m_blocksize1), 0.0f);
    m_output.assign(size_t(m_sampleCount), 0);
    m_written = 0;
    m_nextPacket = 0;
}

// Samples beyond the header's count are dropped and left out of the returned number.
int TvkVorbis::CopyOut(const std::vector<float>& samples) {
    const int c = std::min(m_sampleCount - m_written, int(samples.size()));
    int8_t* out = m_output.data() + m_written;
    for (int i = 0; i < c; ++i) {
        // Truncated toward zero, then held to a byte; a value that is no
        // number (from a hostile setup) gives the lowest.
        const float v = samples[size_t(i)] * 128.0f + 128.0f;
        // Truncating before the 128 is taken off rounds the signed sample down: 0.5 gives 192 and
        // then 64, -0.001 gives 127 and then -1, and 1.0 is held at 255, so 127.
        const int b = v >= 255.0f ? 255 : v > 0.0f ? int(v) : 0;
        out[i] = int8_t(b - 128);
    }
    m_written += c;
    return c;
}

shared_ptr<Wave> TvkVorbis::Finish() {
    m_previous = {};
    std::vector<int8_t> samples;
    samples.swap(m_output);  // the next decode starts over
    return tvk::make_shared<Wave>(m_sampleRate, std::move(samples), m_loopStart, m_loopEnd, m_bidirectional);
}

// Starts over, so any progress made by ToWaveMultistep is lost.
shared_ptr<Wave> TvkVorbis::ToWave() {
    Restart();
    for (int i = 0; i < int(m_packets.size()); ++i) CopyOut(DecodeAudioPacket(i));
    return Finish();
}

shared_ptr<Wave> TvkVorbis::ToWaveMultistep(std::vector<int>& budget) {
    if (!budget.empty() && budget[0] <= 0) return {};
    // An empty output means no decode is under way, since Finish takes it. A sound of 0 samples
    // restarts on each call, but it uses no budget and so finishes within one.
    if (m_output.empty()) Restart();
    while (m_nextPacket < int(m_packets.size())) {
        // Tested between packets, so the budget can go below zero: 1000 left and a packet of 1024
        // samples leave -24, with that packet kept.
        if (!budget.empty() && budget[0] < 1) return {};
        const int made = CopyOut(DecodeAudioPacket(m_nextPacket));
        if (!budget.empty()) budget[0] -= made;
        ++m_nextPacket;
    }
    return Finish();
}

}  // namespace tvk::quellmark::sound
