#pragma once
// Packed compressed sounds for the decoder tests: a set of tones packed by
// the fixture encoder, the reference decode of the same packets by
// stb_vorbis (from the set's Ogg streams), the conversion of float samples
// to the wave's bytes, and a copy of a setup with its residue types changed,
// found by walking the record with the decoder's own readers.
#include <gtest/gtest.h>
// The implementation comes from the distribution library.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cachegen/packed_vorbis_encoder.h"
#include "quellmark/torvik3/sound/vorbis_setup.h"

namespace tvk::quellmark::sound::test {

using cachegen::Bytes;

inline int8_t ToByte(float s) {
    const float v = s * 128.0f + 128.0f;
    const int b = v >= 255.0f ? 255 : v > 0.0f ? int(v) : 0;
    return int8_t(b - 128);
}

// Every sample stb_vorbis decodes from the stream, in order.
inline std::vector<float> ReferenceDecode(const Bytes& ogg) {
    std::vector<float> out;
    int used = 0, error = 0;
    stb_vorbis* v = stb_vorbis_open_pushdata(ogg.data(), int(ogg.size()), &used, &error, nullptr);
    EXPECT_NE(v, nullptr) << "stb_vorbis error " << error;
    if (v == nullptr) return out;
    size_t at = size_t(used);
    while (at < ogg.size()) {
        int channels = 0, samples = 0;
        float** output = nullptr;
        const int n = stb_vorbis_decode_frame_pushdata(v, ogg.data() + at, int(ogg.size() - at), &channels, &output,
                                                       &samples);
        if (n == 0 && samples == 0) break;
        at += size_t(n);
        if (samples > 0) out.insert(out.end(), output[0], output[0] + samples);
    }
    stb_vorbis_close(v);
    return out;
}

// The same through libvorbis's decoder, from the raw packets: stb_vorbis
// adds only the first partition's vectors of a type 0 residue, so that type
// is checked against this one.
inline std::vector<float> LibvorbisDecode(const cachegen::VorbisPackets& encoded) {
    std::vector<float> out;
    vorbis_info info;
    vorbis_comment tags;
    vorbis_info_init(&info);
    vorbis_comment_init(&tags);
    int64_t number = 0;
    for (const Bytes* header : {&encoded.identification, &encoded.comment, &encoded.setup}) {
        ogg_packet p {};
        p.packet = const_cast<unsigned char*>(header->data());
        p.bytes = long(header->size());
        p.b_o_s = number == 0;
        p.packetno = number++;
        EXPECT_EQ(vorbis_synthesis_headerin(&info, &tags, &p), 0);
    }
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_synthesis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    for (const Bytes& packet : encoded.packets) {
        ogg_packet p {};
        p.packet = const_cast<unsigned char*>(packet.data());
        p.bytes = long(packet.size());
        p.packetno = number++;
        if (vorbis_synthesis(&block, &p) == 0) vorbis_synthesis_blockin(&dsp, &block);
        float** pcm = nullptr;
        int n;
        while ((n = vorbis_synthesis_pcmout(&dsp, &pcm)) > 0) {
            out.insert(out.end(), pcm[0], pcm[0] + n);
            vorbis_synthesis_read(&dsp, n);
        }
    }
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&tags);
    vorbis_info_clear(&info);
    return out;
}

// A set of one encoding (all tones share its setup).
inline cachegen::PackedVorbisSet Pack(const std::vector<cachegen::PackedVorbisTone>& tones) {
    cachegen::PackedVorbisSet set;
    EXPECT_TRUE(cachegen::PackVorbisTones(tones, set));
    return set;
}

inline cachegen::PackedVorbisTone Tone(double frequency, double seconds, float amplitude = 0.5f) {
    cachegen::PackedVorbisTone t;
    t.m_frequency = frequency;
    t.m_seconds = seconds;
    t.m_amplitude = amplitude;
    return t;
}

// Where the 16-bit type fields of a setup record lie (bit positions), found
// by walking it with the decoder's own readers.
struct SetupFields {
    std::vector<uint64_t> floorTypes;
    std::vector<uint64_t> residueTypes;
};

inline SetupFields FindSetupFields(const Bytes& record) {
    SetupFields out;
    BitUnpacker in(record.data(), record.size());
    in.ReadBits(8);
    uint64_t budget = CodeBook::MAX_SETUP_VALUES;
    std::vector<CodeBook> books(in.ReadBits(8) + 1);
    for (CodeBook& b : books) EXPECT_TRUE(b.Read(in, budget));
    const uint32_t times = in.ReadBits(6) + 1;
    for (uint32_t i = 0; i < times; ++i) in.ReadBits(16);
    std::vector<Floor> floors(in.ReadBits(6) + 1);
    for (Floor& f : floors) {
        out.floorTypes.push_back(in.BitPosition());
        EXPECT_EQ(in.ReadBits(16), 1u);
        EXPECT_TRUE(f.Read(in, books));
    }
    const uint32_t residues = in.ReadBits(6) + 1;
    for (uint32_t r = 0; r < residues; ++r) {
        out.residueTypes.push_back(in.BitPosition());
        in.ReadBits(16);
        Residue residue;
        EXPECT_TRUE(residue.Read(0, in, books));
    }
    return out;
}

inline void SetBits(Bytes& bytes, uint64_t at, int count, uint32_t value) {
    for (int b = 0; b < count; ++b) {
        const uint64_t bit = at + uint64_t(b);
        const uint8_t mask = uint8_t(1u << (bit % 8));
        bytes[bit / 8] = uint8_t((value >> b) & 1 ? bytes[bit / 8] | mask : bytes[bit / 8] & ~mask);
    }
}

// The record with every residue's type set to type; the setup header of the
// same change, for the reference decoders, comes in setupHeader.
inline Bytes WithResidueType(const Bytes& record, int type, Bytes& setupHeader) {
    Bytes out = record;
    for (uint64_t at : FindSetupFields(record).residueTypes) SetBits(out, at, 16, uint32_t(type));
    setupHeader = {5, 'v', 'o', 'r', 'b', 'i', 's'};
    setupHeader.insert(setupHeader.end(), out.begin() + 1, out.end());
    return out;
}

}  // namespace tvk::quellmark::sound::test
