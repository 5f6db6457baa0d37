// zlib inflation of stored texts, straight or behind Base64 as the built-in
// shader texts are kept. The first byte picks the form; the rest is the text.
// A broken stream fails; nothing reads or writes outside its buffers.
#include "fuzz_registry.h"
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "tvl/string/base64.h"
#include "tvl/string/zip_inflate.h"

TVK_FUZZ_TARGET(zip_inflate) {
    tvk::fuzz::FuzzInput input(data, size);
    const bool base64 = input.Choice(2) == 1;
    const std::string_view rest = input.Rest();
    std::string bytes(rest);
    if (base64) {
        std::string decoded;
        if (!tvk::Base64::Instance().DecodeString(decoded, bytes)) return 0;
        bytes.swap(decoded);
    }
    std::string out;
    const bool ok = tvk::ZipInflate(out, bytes);
    FUZZ_CHECK(ok || out.size() < 64u * 1024u * 1024u);
    return 0;
}
