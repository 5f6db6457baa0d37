#include "tvl/string/zip_inflate.h"

#include <zlib.h>

#include "logger/logger.h"

namespace tvk {

namespace {
constexpr size_t OUTPUT_STEP = 4096;
}

bool ZipInflate(std::string& out, const uint8_t* bytes, size_t size) {
    z_stream stream{};
    int code = inflateInit(&stream);
    if (code != Z_OK) {
        LOG_ERROR("inflate error %d: %s", code, stream.msg ? stream.msg : "(no message)");
        return false;
    }
    stream.next_in = const_cast<Bytef*>(bytes);
    stream.avail_in = static_cast<uInt>(size);
    if (size > UINT32_MAX) stream.avail_in = UINT32_MAX;  // far beyond any text this inflates
    unsigned char chunk[OUTPUT_STEP];
    do {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        code = inflate(&stream, Z_NO_FLUSH);
        out.append(reinterpret_cast<const char*>(chunk), sizeof chunk - stream.avail_out);
        // No progress with input left, or input used up before the end: a
        // stream that stops short is as broken as one that is corrupt.
        if (code == Z_BUF_ERROR || (code == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)) {
            code = Z_DATA_ERROR;
            if (stream.msg == nullptr) stream.msg = const_cast<char*>("unexpected end of stream");
        }
    } while (code == Z_OK);
    const bool ok = code == Z_STREAM_END;
    if (!ok) LOG_ERROR("inflate error %d: %s", code, stream.msg ? stream.msg : "(no message)");
    inflateEnd(&stream);
    return ok;
}

}  // namespace tvk
