#include "cachegen/vorbis_tone_encoder.h"

#include <algorithm>
#include <cmath>

#include <vorbis/vorbisenc.h>

namespace tvk::cachegen {

namespace {

void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

bool EncodeVorbisTone(const VorbisTone& tone, EncodedVorbisTone& out) {
    out = {};
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, tone.m_channels, long(tone.m_rate), 0.4f) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 52);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) Append(out.m_bytes, page);
    out.m_headerBytes = out.m_bytes.size();

    const long frames = long(std::lround(tone.m_seconds * double(tone.m_rate)));
    const long step = 1024;
    for (long at = 0;; at += step) {
        const long n = std::max(0L, std::min(step, frames - at));
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            for (long i = 0; i < n; ++i) {
                const double t = double(at + i) / double(tone.m_rate);
                const float s = float(std::sin(2.0 * M_PI * tone.m_frequency * t)) * tone.m_amplitude;
                for (int c = 0; c < tone.m_channels; ++c) buffer[c][i] = s;
            }
        }
        vorbis_analysis_wrote(&dsp, int(n));  // 0 ends the stream
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) Append(out.m_bytes, page);
            }
        }
        if (n <= 0) break;
    }
    while (ogg_stream_flush(&stream, &page) != 0) Append(out.m_bytes, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

}  // namespace tvk::cachegen
