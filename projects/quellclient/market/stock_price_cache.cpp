/*
 * Keeps item prices from a downloaded or local digest in a SQLite file and answers lookups from
 * it. The outer class checks the address and forwards to DBImpl, which owns the database handle,
 * six prepared statements, at most one request and three times that decide whether the digest is
 * usable and when to ask again. A lookup first handles a finished request, then starts a due one,
 * and reads a price only when the status is READY. Downloads and local files both go through Parse
 * and ReadDigest, which store the good lines in one transaction. Init or Load has to come first;
 * before that, lookups answer MISSING.
 */
#include "quellclient/market/stock_price_cache.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "hal/filesystem/sql_init.h"
#include "hal/http/http_request.h"
#include "hal/time/system_timer.h"
#include "logger/logger.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::quellmark {

namespace {

// Shared by all caches in the process; while it is null, Now() reads the system timer.
StockPriceCache::Clock g_clock = nullptr;

int64_t Now() { return g_clock != nullptr ? g_clock() : SystemTimer::GetTimeSecs(); }

// Row keys of the meta table. They are stored in the file, so changing one makes existing
// databases look as if they lacked that row.
constexpr int64_t META_VERSION = 0;
constexpr int64_t META_DIGEST_TIME = 1;
constexpr size_t LONGEST_LINE = 250;
constexpr int32_t HIGHEST_ITEM_ID = 65534;

// These values index m_statements, so their order and that of the SQL table there must change
// together.
enum Statement : int32_t { META_WRITE = 0, META_READ = 1, PRICE_WRITE = 2, PRICE_READ = 3, BEGIN = 4, END = 5 };

// "%d,%lld" and nothing else: an item id, a comma and a 64-bit price.
bool ParseLine(const char* begin, const char* end, int32_t& itemId, int64_t& price) {
    // The digest buffer is not zero-terminated, and strtol needs a terminator, hence the copy.
    const std::string line(begin, end);
    const char* text = line.c_str();
    char* after = nullptr;
    // strtol reports overflow only through errno and never clears it, so an old error would
    // otherwise reject a good line.
    errno = 0;
    const long id = std::strtol(text, &after, 10);
    // The INT32 bounds matter where long has 64 bits: 4294967297 would otherwise be cut down to
    // item 1 by the cast below.
    if (after == text || *after != ',' || errno != 0 || id < INT32_MIN || id > INT32_MAX) return false;
    const char* priceText = after + 1;
    const long long value = std::strtoll(priceText, &after, 10);
    // Catches "12,", where no digit follows the comma and after has not moved.
    if (after == priceText || errno != 0) return false;
    // A line may end in a carriage return (a digest written with CR LF).
    if (*after == '\r') ++after;
    if (*after != '\0') return false;
    itemId = static_cast<int32_t>(id);
    price = value;
    return true;
}

}  // namespace

class StockPriceCache::DBImpl {
    // One prepared statement: m_parameters says how many of the two arguments are bound, and
    // m_result holds the first column of the last run, or -1 when there was no row.
    struct StatementEntry {
        int32_t m_parameters;
        const char* m_sql;
        sqlite3_stmt* m_handle = nullptr;
        int64_t m_result = -1;
    };

public:
    explicit DBImpl(std::string address) : m_address(std::move(address)) {}
    ~DBImpl() { Destroy(); }

    bool Init(bool withoutAddress);
    const DataStatus& StartDownloadIfNeeded();
    bool Parse(const uint8_t* data, size_t size);
    bool Query(int32_t index, int64_t key, int64_t& value);
    bool IsOpen() const { return m_db != nullptr; }
    void Destroy();

private:
    void LogError(int code, int32_t statement, const char* text) const;
    bool Exec(const char* sql);
    bool Prepare(int32_t index);
    bool ExecuteStatement(int32_t index, int64_t a = 0, int64_t b = 0);
    void ProcessRequest();

    std::unique_ptr<http::HTTPRequest> m_request;
    std::string m_address;
    // Zero means that there is no usable digest. The three times are in seconds on the Now()
    // clock.
    int64_t m_digestTime = 0;
    int64_t m_expiryTime = 0;
    int64_t m_nextDownloadTime = 0;
    sqlite3* m_db = nullptr;
    StatementEntry m_statements[6] = {
        {2, "INSERT OR REPLACE INTO meta (KEY, DATA) VALUES (?, ?)"},
        {1, "SELECT DATA FROM meta WHERE KEY = ?"},
        {2, "INSERT OR REPLACE INTO curPrice (KEY, PRICE) VALUES (?, ?)"},
        {1, "SELECT PRICE FROM curPrice WHERE KEY = ?"},
        {0, "BEGIN TRANSACTION"},
        {0, "END TRANSACTION"},
    };
};

void StockPriceCache::DBImpl::LogError(int code, int32_t statement, const char* text) const {
    std::string line = "Sqlite error (" + std::to_string(code) + ")";
    if (statement >= 0) line += " in statement " + std::to_string(statement);
    line += ": ";
    // Without a given text the message comes from the connection, so errors must be logged before
    // Destroy closes it.
    line += text != nullptr ? text : (m_db != nullptr ? sqlite3_errmsg(m_db) : "");
    LOG_ERROR("%s", line.c_str());
}

bool StockPriceCache::DBImpl::Exec(const char* sql) {
    char* error = nullptr;
    const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    if (code != SQLITE_OK) LogError(code, -1, error);
    // sqlite3_exec allocates the message, and the caller has to free it; freeing null does
    // nothing.
    sqlite3_free(error);
    return code == SQLITE_OK;
}

bool StockPriceCache::DBImpl::Prepare(int32_t index) {
    StatementEntry& entry = m_statements[index];
    // An existing handle is kept, so Init can run this over the whole table after preparing
    // META_READ early.
    if (entry.m_handle != nullptr) return true;
    const int code = sqlite3_prepare_v2(m_db, entry.m_sql, -1, &entry.m_handle, nullptr);
    if (code != SQLITE_OK) LogError(code, index, nullptr);
    return code == SQLITE_OK;
}

bool StockPriceCache::DBImpl::ExecuteStatement(int32_t index, int64_t a, int64_t b) {
    StatementEntry& entry = m_statements[index];
    // Cleared first, so a read that finds no row leaves -1 and not the value of an earlier run.
    entry.m_result = -1;
    if (m_db == nullptr || entry.m_handle == nullptr) return false;
    if (entry.m_parameters >= 1) sqlite3_bind_int64(entry.m_handle, 1, a);
    if (entry.m_parameters >= 2) sqlite3_bind_int64(entry.m_handle, 2, b);
    int code = sqlite3_step(entry.m_handle);
    if (code == SQLITE_ROW) {
        entry.m_result = sqlite3_column_int64(entry.m_handle, 0);
        // Steps past the row to let the statement finish. The reads select by primary key, so
        // there is no second row to lose.
        code = sqlite3_step(entry.m_handle);
    }
    const bool ok = code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW;
    if (!ok) LogError(code, index, nullptr);
    // Without the reset, the next bind on this handle would fail, and an unfinished read could
    // keep its lock on the file.
    sqlite3_reset(entry.m_handle);
    return ok;
}

// True means that the statement ran, not that a row was found: a missing key also gives true, with
// value set to -1.
bool StockPriceCache::DBImpl::Query(int32_t index, int64_t key, int64_t& value) {
    if (!ExecuteStatement(index, key)) return false;
    value = m_statements[index].m_result;
    return true;
}

bool StockPriceCache::DBImpl::Init(bool withoutAddress) {
    // Having no address is no error: the database stays closed and lookups answer MISSING. Load
    // passes true to open it all the same.
    if (m_address.empty() && !withoutAddress) return true;
    const Filename path = GetDatabasePath();
    const int code = sqlite3_open(path.c_str(), &m_db);
    if (code != SQLITE_OK) {
        LogError(code, -1, nullptr);
        // sqlite3_open usually hands back a handle even when it fails, and that handle must still
        // be closed.
        Destroy();
        return false;
    }
    // META_READ is prepared ahead of the rest because the version decides what happens to
    // curPrice. The price statements cannot be prepared until that table exists.
    if (!Exec("CREATE TABLE IF NOT EXISTS meta (KEY INTEGER PRIMARY KEY, DATA INTEGER)") || !Prepare(META_READ)) {
        Destroy();
        return false;
    }
    int64_t version = -1;
    // A new file has no version row, so version stays -1 and it takes the same path as a file of
    // another schema.
    const bool dropped = !Query(META_READ, META_VERSION, version) || version != SCHEMA_VERSION;
    // Prices of another schema are not ours to read.
    if (dropped && !Exec("DROP TABLE IF EXISTS curPrice")) {
        Destroy();
        return false;
    }
    // The schema changed under the statement prepared before: made anew
    // below with the others.
    if (dropped) {
        sqlite3_finalize(m_statements[META_READ].m_handle);
        // Prepare returns early for a handle that is not null, so finalizing alone would leave a
        // dangling pointer in use.
        m_statements[META_READ].m_handle = nullptr;
    }
    if (!Exec("CREATE TABLE IF NOT EXISTS curPrice (KEY INTEGER PRIMARY KEY, PRICE INTEGER)")) {
        Destroy();
        return false;
    }
    for (int32_t i = 0; i < 6; ++i)
        if (!Prepare(i)) break;
    // Written after the table has been made anew: if the process stops in between, the old version
    // is still there and the next start repeats the drop.
    if (dropped && !ExecuteStatement(META_WRITE, META_VERSION, SCHEMA_VERSION)) {
        Destroy();
        return false;
    }
    int64_t digestTime = -1;
    const int64_t now = Now();
    if (!Query(META_READ, META_DIGEST_TIME, digestTime) || digestTime <= 0 || digestTime > now ||
        digestTime + DIGEST_LIFETIME_SECS < now) {
        // No digest, one from the future (a clock put back) or a stale one:
        // the stored prices are not used and a download is due at once.
        m_digestTime = m_expiryTime = m_nextDownloadTime = 0;
    } else {
        // A digest 13000 seconds old is taken over with its refresh due 200 seconds from now; one
        // 14401 seconds old fails the test above.
        m_digestTime = digestTime;
        m_expiryTime = digestTime + DIGEST_LIFETIME_SECS;
        m_nextDownloadTime = digestTime + REFRESH_AFTER_SECS;
    }
    return true;
}

void StockPriceCache::DBImpl::ProcessRequest() {
    const std::vector<uint8_t>& body = m_request->GetData();
    const std::string& type = m_request->GetContentType();
    const bool csv = type == "text/csv" || type == "text/comma-separated-values";
    // Success of the transfer is not enough: an error page served with code 200 is turned away by
    // its content type.
    if (m_request->GetState() == http::HTTPRequestState::SUCCEEDED && csv && body.size() >= 2) {
        Parse(body.data(), body.size());
        return;
    }
    LOG_ERROR("error downloading stock price digest %d: %.*s", static_cast<int>(m_request->GetResponseCode()),
              static_cast<int>(body.size()), reinterpret_cast<const char*>(body.data()));
    // A failed download waits as a failed parse does, so that a broken
    // address is not asked again by every lookup.
    m_nextDownloadTime = Now() + RETRY_AFTER_SECS;
}

// Both the poll for a running download and the start of a new one, so a finished transfer is not
// noticed until the next call.
const DataStatus& StockPriceCache::DBImpl::StartDownloadIfNeeded() {
    if (m_db == nullptr) return DataStatus::MISSING;
    // Done before the due check, because handling the result moves m_nextDownloadTime; the other
    // way round, m_request would still be set and block a new start.
    if (m_request && m_request->IsRequestComplete()) {
        ProcessRequest();
        m_request.reset();
    }
    const int64_t now = Now();
    // The comparison is strict: after a failure at time 1000 the next download time is 1120, and
    // the first call at 1121 or later asks again.
    if (!m_address.empty() && !m_request && m_nextDownloadTime < now) {
        m_request = std::make_unique<http::HTTPRequest>();
        m_request->Get(m_address);
    }
    // With neither an address nor a digest, nothing is on its way, so the answer is MISSING and
    // callers need not keep waiting.
    if (m_address.empty() && m_digestTime == 0) return DataStatus::MISSING;
    // Between 13200 and 14400 seconds of age the old prices still count as READY while the refresh
    // runs.
    return m_digestTime != 0 && now < m_expiryTime ? DataStatus::READY : DataStatus::NOTLOADED;
}

bool StockPriceCache::DBImpl::Parse(const uint8_t* data, size_t size) {
    const int64_t now = Now();
    // Set before any check, so every early return, and a digest without one good line, waits 120
    // seconds.
    m_nextDownloadTime = now + RETRY_AFTER_SECS;
    if (size == 0 || data[size - 1] != '\n') {
        LOG_ERROR("error downloading stock price digest: Did not end in a line feed.");
        return false;
    }
    // One transaction around all the inserts spares SQLite a commit to disk for every price.
    if (!ExecuteStatement(BEGIN)) return false;
    int32_t stored = 0;
    ReadDigest(data, size, [this](int32_t itemId, int64_t price) { ExecuteStatement(PRICE_WRITE, itemId, price); },
               stored);
    ExecuteStatement(END);
    // When no line was good, the times of the digest held before stay in force.
    if (stored > 0) {
        m_digestTime = now;
        m_expiryTime = now + DIGEST_LIFETIME_SECS;
        m_nextDownloadTime = now + REFRESH_AFTER_SECS;
        ExecuteStatement(META_WRITE, META_DIGEST_TIME, now);
    }
    return true;
}

void StockPriceCache::DBImpl::Destroy() {
    m_request.reset();
    // sqlite3_close refuses to close a connection that still has statements, so they are finalized
    // first. Null handles are accepted by both calls, which lets this run after a half-finished
    // Init and again from the destructor.
    for (StatementEntry& entry : m_statements) {
        sqlite3_finalize(entry.m_handle);
        entry.m_handle = nullptr;
    }
    sqlite3_close(m_db);
    m_db = nullptr;
}

StockPriceCache::StockPriceCache() = default;
// Defined here, where DBImpl is complete, as unique_ptr needs the full type to delete it.
StockPriceCache::~StockPriceCache() = default;

void StockPriceCache::SetClockForTesting(Clock clock) { g_clock = clock; }

Filename StockPriceCache::GetDatabasePath() { return VovoVodur3Cache::GetRootStorage() / FILE_NAME; }

bool StockPriceCache::IsAllowedAddress(const std::string& address) {
    if (address.rfind("https://", 0) == 0) return address.size() > 8;
    // Plain http only to this computer: the host must end right after the
    // loopback name.
    for (const char* loopback : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
        const std::string prefix(loopback);
        if (address.rfind(prefix, 0) == 0 &&
            (address.size() == prefix.size() || address[prefix.size()] == ':' || address[prefix.size()] == '/'))
            return true;
    }
    return false;
}

bool StockPriceCache::Init(const std::string& address) {
    if (!SQLInit::Initialise()) return false;
    std::string allowed = address;
    if (!address.empty() && !IsAllowedAddress(address)) {
        LOG_WARN("Stock price digest address refused: not https");
        // A refused address becomes an empty one, so Init can still return true with the cache
        // closed.
        allowed.clear();
    }
    m_impl = std::make_unique<DBImpl>(allowed);
    return m_impl->Init(false);
}

const DataStatus& StockPriceCache::StartDownloadIfNeeded() {
    return m_impl ? m_impl->StartDownloadIfNeeded() : DataStatus::MISSING;
}

const DataStatus& StockPriceCache::GetMarketPriceForObj(int64_t& price, int32_t itemId) {
    if (!m_impl) return DataStatus::MISSING;
    const DataStatus& status = m_impl->StartDownloadIfNeeded();
    // Statuses are compared by address: callers get references to the shared DataStatus constants.
    if (&status != &DataStatus::READY) return status;
    int64_t stored = -1;
    // -1 stands for "no row" and cannot be a stored price, as ReadDigest passes on nothing below
    // 1. The caller's price is written only on READY.
    if (!m_impl->Query(PRICE_READ, itemId, stored) || stored == -1) return DataStatus::MISSING;
    price = stored;
    return DataStatus::READY;
}

bool StockPriceCache::Load(const Filename& path) {
    if (!SQLInit::Initialise()) return false;
    if (!m_impl || !m_impl->IsOpen()) {
        m_impl = std::make_unique<DBImpl>(std::string());
        if (!m_impl->Init(true)) return false;
    }
    // Runs before Parse, which pushes the next download time back: a download already due still
    // starts.
    m_impl->StartDownloadIfNeeded();
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in) return false;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return false;
    return m_impl->Parse(bytes.data(), bytes.size());
}

void StockPriceCache::Destroy() { m_impl.reset(); }

bool StockPriceCache::ReadDigest(const uint8_t* data, size_t size, const PriceSink& sink, int32_t& stored) {
    stored = 0;
    if (size == 0 || data[size - 1] != '\n') return false;
    const char* text = reinterpret_cast<const char*>(data);
    const char* end = text + size;
    // The last byte is known to be a line feed, so memchr finds one here and in every round of the
    // loop. A digest with nothing but a header leaves line equal to end.
    const char* line = static_cast<const char*>(std::memchr(text, '\n', size)) + 1;  // the header
    while (line < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', size_t(end - line)));
        const size_t length = size_t(lineEnd - line);
        int32_t itemId = 0;
        int64_t price = 0;
        // The shortest usable line, "1,1", has three characters. Blank lines and a lone carriage
        // return end here without a log entry.
        if (length <= 2) {
            // Too short to be a price.
        } else if (length > LONGEST_LINE || !ParseLine(line, lineEnd, itemId, price)) {
            LOG_ERROR("Encountered unparseable line in digest csv: %.*s", static_cast<int>(std::min(length, LONGEST_LINE)), line);
        } else if (itemId < 1 || itemId > HIGHEST_ITEM_ID || price < 1) {
            LOG_WARN("Ignoring stock digest line: %.*s", static_cast<int>(length), line);
        } else {
            sink(itemId, price);
            ++stored;
        }
        line = lineEnd + 1;
    }
    return true;
}

}  // namespace tvk::quellmark
