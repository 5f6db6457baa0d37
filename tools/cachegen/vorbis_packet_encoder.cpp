/*
 * Encodes float samples to Vorbis packets and, as a separate step, wraps such packets in an Ogg
 * stream. The first step keeps the three header packets apart from the audio packets and records a
 * granule position for each audio packet. The second needs only that result, with no encoder state
 * carried over.
 */
#include "cachegen/vorbis_packet_encoder.h"

#include <algorithm>

#include <vorbis/vorbisenc.h>

namespace tvk::cachegen {

namespace {

void AppendPage(Bytes& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Copies the data, because the library owns the packet's memory and may reuse or free it later.
Bytes PacketBytes(const ogg_packet& p) { return Bytes(p.packet, p.packet + p.bytes); }

// The packet borrows the bytes, which must outlive its use; the cast is needed because the
// library's field is not const, though ogg_stream_packetin only copies from it.
ogg_packet OggPacket(const Bytes& bytes, int64_t number, int64_t granule, bool first, bool last) {
    ogg_packet p {};
    p.packet = const_cast<unsigned char*>(bytes.data());
    p.bytes = long(bytes.size());
    p.b_o_s = first ? 1 : 0;
    p.e_o_s = last ? 1 : 0;
    p.granulepos = granule;
    p.packetno = number;
    return p;
}

}  // namespace

bool EncodeVorbisPackets(const std::vector<std::vector<float>>& channels, unsigned rate, float quality,
                         VorbisPackets& out) {
    // Cleared first, so a false return leaves the result empty.
    out = {};
    if (channels.empty()) return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, long(channels.size()), long(rate), quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);

    ogg_packet identification, commentHeader, setup;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &commentHeader, &setup);
    out.identification = PacketBytes(identification);
    out.comment = PacketBytes(commentHeader);
    out.setup = PacketBytes(setup);

    // The first channel sets the length, so the others must hold at least as many samples.
    const size_t frames = channels[0].size();
    constexpr size_t kStep = 1024;
    for (size_t at = 0;; at += kStep) {
        // With 2500 frames the passes submit 1024, 1024, 452 and then 0; empty input submits 0 at
        // once.
        const size_t n = at < frames ? std::min(kStep, frames - at) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            for (size_t c = 0; c < channels.size(); ++c)
                std::copy(channels[c].begin() + long(at), channels[c].begin() + long(at + n), buffer[c]);
        }
        vorbis_analysis_wrote(&dsp, int(n));  // 0 ends the stream
        // One write may complete several blocks or none, so both loops drain what is ready before
        // more samples go in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                out.packets.push_back(PacketBytes(packet));
                out.granules.push_back(packet.granulepos);
            }
        }
        if (n == 0) break;
    }

    // Teardown runs against the order of setup, as the block refers to the dsp state and that to
    // the info.
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

Bytes EncodeOggVorbis(const VorbisPackets& packets, int serial, size_t* headerBytes) {
    Bytes out;
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    ogg_page page;
    int64_t number = 0;
    for (const Bytes* header : {&packets.identification, &packets.comment, &packets.setup}) {
        ogg_packet p = OggPacket(*header, number, 0, number == 0, false);
        ++number;
        ogg_stream_packetin(&stream, &p);
    }
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);
    // The flush above closes the header pages, so audio starts on a fresh page and this size is
    // its offset.
    if (headerBytes != nullptr) *headerBytes = out.size();
    const size_t count = packets.packets.size();
    for (size_t i = 0; i < count; ++i) {
        // A packet without a recorded granule gets -1, Ogg's mark for no position.
        const int64_t granule = i < packets.granules.size() ? packets.granules[i] : -1;
        ogg_packet p = OggPacket(packets.packets[i], number++, granule, false, i + 1 == count);
        ogg_stream_packetin(&stream, &p);
        while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
    }
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);
    ogg_stream_clear(&stream);
    return out;
}

}  // namespace tvk::cachegen
