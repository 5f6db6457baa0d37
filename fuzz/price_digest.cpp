// The market price digest as downloaded: any bytes are read line by line.
// Only lines of a valid item id and a positive price reach the store, never
// more than the document has lines, and a document not ending in a line
// feed stores nothing.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellclient/market/stock_price_cache.h"

using tvk::quellmark::StockPriceCache;

TVK_FUZZ_TARGET(price_digest) {
    size_t lines = 0;
    for (size_t i = 0; i < size; ++i) lines += data[i] == '\n' ? 1 : 0;
    int32_t seen = 0;
    int32_t stored = 0;
    const bool read = StockPriceCache::ReadDigest(
        data, size,
        [&](int32_t itemId, int64_t price) {
            FUZZ_CHECK(itemId >= 1 && itemId <= 65534);
            FUZZ_CHECK(price >= 1);
            ++seen;
        },
        stored);
    FUZZ_CHECK(seen == stored);
    FUZZ_CHECK(read || stored == 0);
    FUZZ_CHECK(read == (size > 0 && data[size - 1] == '\n'));
    FUZZ_CHECK(stored == 0 || size_t(stored) < lines);
    return 0;
}
