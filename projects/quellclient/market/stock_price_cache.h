#pragma once
// Current market prices of item types for client scripts and the console,
// from a digest: a small CSV document downloaded from the address the
// configuration document names, stored in "gedigest.sql" in the root storage
// folder (shared by every account of the computer), so that a digest stays
// good across restarts for four hours. Lookups never wait: the first one
// that finds the digest due starts the download, later ones pick up its
// result. The digest is outside data: only well-formed lines of valid ids
// and prices are stored, the rest is logged and skipped. The address must be
// https (plain http only to this computer). Logic thread only; the transfer
// runs on the HTTP workers and is polled.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "constants/constants.h"
#include "hal/file/filename.h"

namespace tvk::quellmark {

class StockPriceCache {
public:
    static constexpr const char* FILE_NAME = "gedigest.sql";
    static constexpr int64_t DIGEST_LIFETIME_SECS = 14400;
    static constexpr int64_t REFRESH_AFTER_SECS = 13200;
    static constexpr int64_t RETRY_AFTER_SECS = 120;
    static constexpr int32_t SCHEMA_VERSION = 1;

    class DBImpl;
    using Clock = int64_t (*)();

    StockPriceCache();
    ~StockPriceCache();
    StockPriceCache(const StockPriceCache&) = delete;
    StockPriceCache& operator=(const StockPriceCache&) = delete;

    // A new cache for the address (replacing any other); false when SQLite
    // or the database cannot be set up. An address that is not https (or
    // http to this computer) counts as none: the cache stays closed.
    bool Init(const std::string& address);
    // MISSING without a cache, an address or a price for the item; NOTLOADED
    // while no current digest is stored.
    const DataStatus& GetMarketPriceForObj(int64_t& price, int32_t itemId);
    const DataStatus& StartDownloadIfNeeded();
    // Reads a digest from a local file into the cache (the database is opened
    // for it when there is no cache); the download address stays as it was.
    bool Load(const Filename& path);
    void Destroy();

    // Whether the address may be downloaded from.
    static bool IsAllowedAddress(const std::string& address);

    // One digest line that passed the checks.
    using PriceSink = std::function<void(int32_t itemId, int64_t price)>;
    // The digest's lines after its header, each checked, the good ones handed
    // to sink; false (nothing read) when the document does not end in a line
    // feed. Logs what it skips.
    static bool ReadDigest(const uint8_t* data, size_t size, const PriceSink& sink, int32_t& stored);

    // The database file.
    static Filename GetDatabasePath();
    // For tests: the wall clock in seconds (null: the system's).
    static void SetClockForTesting(Clock clock);

private:
    std::unique_ptr<DBImpl> m_impl;
};

}  // namespace tvk::quellmark
