// A hitmark type on a record's stored bytes: decoding stops at opcode 0 or at
// the end of the bytes, a multi-hitmark has its variants and a default, and
// picking a variant or filling in the text stays in bounds.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "quellmark/vd2lib/configdecoder/hitmark_type.h"

TVK_FUZZ_TARGET(hitmark_record) {
    using tvk::quellmark::ClientVarCache;
    using tvk::quellmark::configdecoder::HitmarkType;
    tvk::quellmark::GamePacket packet(data, size);
    HitmarkType h;
    h.Decode(packet);
    const size_t n = h.m_multiHitmarks.size();
    FUZZ_CHECK(n == 0 || (n >= 2 && n <= 257));
    FUZZ_CHECK(h.m_multiVarbit >= -1 && h.m_multiVarbit < 65535 && h.m_multiVarp >= -1 && h.m_multiVarp < 65535);
    FUZZ_CHECK(h.m_replaceMode >= -1 && h.m_replaceMode < 256);
    // Only a multi-hitmark that reads a plain variable: varbits would fill the
    // shared record cache from nowhere.
    if (n != 0 && h.m_multiVarbit == -1) {
        for (int value : {-1, 0, 1, 300}) {
            ClientVarCache::m_var.Set(h.m_multiVarp, value);
            (void)h.GetMultiHitmark();
        }
        ClientVarCache::m_var.Clear();
        HitmarkType::ResetCache();
    }
    const std::string text = h.GetString(-2147483647 - 1);
    FUZZ_CHECK(text.find("%1") == std::string::npos);
    return 0;
}
