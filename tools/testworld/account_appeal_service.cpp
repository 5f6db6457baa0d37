/*
 * Answers a two-step exchange over one web path and keeps a record for a test to inspect. A query
 * first fetches the challenge, and a later one brings a base64 request that is opened with the
 * private key and answered according to the settings. XTEA key words found in the request decrypt
 * its last block and encrypt the address sent back. One mutex guards the settings and both
 * records, since requests and the test's own calls may come from different threads.
 */
#include "testworld/account_appeal_service.h"

#include <array>
#include <cstring>
#include <map>

#include "bytepacking/packet.h"
#include "encryption/xtea.h"
#include "hal/http/form_encoding.h"
#include "math/bigint/big_integer.h"
#include "tvl/string/base64.h"

namespace tvk::testworld {

namespace {

std::map<std::string, std::string> QueryFields(const std::string& query) {
    std::map<std::string, std::string> fields;
    size_t at = 0;
    // The `<=` lets an empty query or a trailing '&' make one last pass with an empty field, which
    // is skipped. Only the first '=' splits, so "data2=AAE=" keeps its base64 padding; a repeated
    // name keeps its last value.
    while (at <= query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string field = query.substr(at, end - at);
        const size_t equals = field.find('=');
        if (!field.empty() && equals != std::string::npos)
            fields[field.substr(0, equals)] = http::FormDecode(field.substr(equals + 1));
        at = end + 1;
    }
    return fields;
}

WebResponse Text(int status, const std::string& body) { return WebResponse{status, "text/plain", body}; }

}  // namespace

AccountAppealService::AccountAppealService(WebServer& web, const cachegen::RsaKeyText& key) : m_key(key) {
    // The handler holds `this`, so the service must outlive any request the server may still pass
    // on.
    web.HandleRequest(PATH, [this](const WebRequest& request) { return Serve(request.query); });
}

// Takes effect from the next request: a challenge changed between the two steps makes the appeal
// carrying the old one a mismatch.
void AccountAppealService::Set(const Settings& settings) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_settings = settings;
}

std::vector<std::string> AccountAppealService::Queries() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_queries;
}

std::vector<AccountAppealService::Appeal> AccountAppealService::Appeals() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_appeals;
}

WebResponse AccountAppealService::Serve(const std::string& query) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_queries.push_back(query);
    std::map<std::string, std::string> fields = QueryFields(query);
    if (fields["data1"] == "req") {
        std::string challenge(8, '\0');
        // Most significant byte first: 0x0123456789ABCDEF goes out as 01 23 ... EF.
        for (int i = 0; i < 8; ++i) challenge[size_t(i)] = char(m_settings.challenge >> (56 - 8 * i));
        return Text(200, challenge);
    }
    if (fields.count("data2") == 0) return Text(400, "bad request\n");
    return AnswerAppeal(fields["data2"], fields["dest"]);
}

// Serve calls this with m_lock held; the mutex is not recursive, so nothing here may call Set,
// Queries or Appeals.
WebResponse AccountAppealService::AnswerAppeal(const std::string& data, const std::string& dest) {
    Appeal appeal;
    appeal.dest = dest;
    std::vector<uint8_t> bytes;
    Base64::Instance().DecodeString(bytes, data);
    Packet request(bytes.data(), bytes.size());
    const math::BigInteger d(m_key.d.c_str(), m_key.radix);
    const math::BigInteger n(m_key.n.c_str(), m_key.radix);
    // Each RSA block: its one-byte length, then a two-byte length and the
    // number's bytes.
    auto openRsa = [&](std::string& plain) {
        const uint32_t length = request.g1();
        const uint32_t inner = request.g2();
        if (!request.Ok() || inner + 2 != length || request.GetSpace() < inner) return false;
        const math::BigInteger cipher(request.GetDataPtr() + request.GetPos(), inner);
        request.Skip(inner);
        plain = cipher.PowMod(d, n).Get();
        return true;
    };
    std::string a;
    std::string b;
    // The order matters: each step moves the same read position, and `&&` stops at the first
    // failure.
    const bool opened = request.g1() == 2 && openRsa(a) && openRsa(b) && a.size() == 49 && uint8_t(a[0]) == 10;
    std::array<int, 4> key{};
    if (opened) {
        Packet blockA(reinterpret_cast<const uint8_t*>(a.data()), a.size());
        blockA.Skip(1 + 16);
        key[0] = int(blockA.g4());
        key[1] = int(blockA.g4());
        const uint64_t challenge = blockA.g8();
        appeal.challengeMatched = challenge == m_settings.challenge;
        // The challenge doubles as half the key: 0x0123456789ABCDEF gives 0x01234567 here and
        // 0x89ABCDEF next.
        key[2] = int(int32_t(challenge >> 32));
        key[3] = int(int32_t(challenge & 0xFFFFFFFFu));
        const uint32_t size = request.g2();
        if (request.Ok() && request.GetSpace() >= size) {
            std::vector<uint8_t> c(request.GetDataPtr() + request.GetPos(), request.GetDataPtr() + request.GetPos() + size);
            xtea::DecryptBlocks(c.data(), c.size() / 8, key);
            appeal.blockCSize = size;
            // strnlen stops at the block's end if the name has no terminating zero.
            appeal.loginName = std::string(reinterpret_cast<const char*>(c.data()), strnlen(reinterpret_cast<const char*>(c.data()), c.size()));
            appeal.opened = true;
        }
    }
    // Recorded before any answer is chosen, so failed appeals are kept too.
    m_appeals.push_back(appeal);
    if (!m_settings.answer.empty() || m_settings.status != 200) return Text(m_settings.status, m_settings.answer);
    if (!appeal.opened || !appeal.challengeMatched) return Text(200, "RELOAD");
    if (appeal.loginName != m_settings.loginName) return Text(200, "WRONG login name");
    std::string address = m_settings.pageAddress;
    // Rounded up to whole 8-byte blocks, then padded: 70 bytes become 72, and 80 with a padding of
    // 8.
    address.resize((address.size() + 7) / 8 * 8 + m_settings.padding, '\0');
    xtea::EncryptBlocks(reinterpret_cast<unsigned char*>(address.data()), address.size() / 8, key);
    return Text(200, address);
}

}  // namespace tvk::testworld
