#include "quellclient/login/account_appeal_login.h"

#include <cstring>

#include "bytepacking/packet.h"
#include "encryption/xtea.h"
#include "game/shared/client_keys.h"
#include "hal/http/url_origin.h"
#include "hal/securerandom/secure_random.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/error/cp1252_url.h"
#include "quellmark/clientlib/javapal/radi_zeved.h"
#include "tvl/string/base64.h"
#include "tvl/string/text_conversion.h"

namespace tvk::quellmark {

namespace {

// The service's plain answers, tested as prefixes in this order.
struct ReplyWord {
    const char* text;
    AccountAppealLogin::Result result;
};
constexpr ReplyWord REPLY_WORDS[] = {
    {"OFFLINE", AccountAppealLogin::RESULT_OFFLINE},
    {"WRONG", AccountAppealLogin::RESULT_WRONG},
    {"RELOAD", AccountAppealLogin::RESULT_RELOAD},
    {"Not permitted for social network accounts.", AccountAppealLogin::RESULT_SOCIAL},
};

// The most an RSA block's one-byte length field can announce.
constexpr uint64_t MAX_RSA_BLOCK = 255;

SecureRandom& Random() {
    if (SecureRandom::InstancePtr() == nullptr) new SecureRandom();  // registers itself as the instance
    return SecureRandom::Instance();
}

bool IsLoopbackHost(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "::1"; }

// The plain block (at the packet's position) replaced by its RSA form;
// false when that form does not fit its one-byte length.
bool EncryptRsaBlock(Packet& block) {
    // A plain block as long as the modulus could not be enciphered at all.
    if (uint64_t(ClientKeys::accountAppeal_rsan.GetByteSize()) <= block.GetPos()) return false;
    block.chunkRsaEncrypt(ClientKeys::accountAppeal_rsae, ClientKeys::accountAppeal_rsan);
    return block.Ok() && block.GetPos() > 2 && block.GetPos() <= MAX_RSA_BLOCK;
}

}  // namespace

uint64_t AccountAppealLogin::ParseChallenge(const std::vector<uint8_t>& body) {
    if (body.size() < 8) return 0;
    uint64_t challenge = 0;
    for (size_t i = 0; i < 8; ++i) challenge = challenge << 8 | body[i];
    return challenge;
}

AccountAppealLogin::ExchangeKey AccountAppealLogin::MakeExchangeKey(uint64_t challenge) {
    SecureRandom& random = Random();
    const int first = random.GetInt();
    const int second = random.GetInt();
    return {first, second, int(int32_t(challenge >> 32)), int(int32_t(challenge & 0xFFFFFFFFu))};
}

std::vector<uint8_t> AccountAppealLogin::EncryptLoginName(const std::string& loginName, const ExchangeKey& key) {
    // Sized by the name's UTF-8 bytes: the code-page string is never longer.
    const size_t size = (loginName.size() + 1 + 7) / 8 * 8;
    std::vector<uint8_t> zeros(size, 0);
    Packet block(zeros);  // the rest of the last block stays zero
    block.pStringUTF8ToCP1252(loginName, false);
    block.tinyKeyEncrypt(key, 0, size);
    return std::vector<uint8_t>(block.GetDataPtr(), block.GetDataPtr() + size);
}

std::vector<uint8_t> AccountAppealLogin::BuildRequestBlock(uint64_t challenge, const ExchangeKey& key,
                                                          const std::string& loginName) {
    SecureRandom& random = Random();
    const uint64_t rsaRoom = uint64_t(ClientKeys::accountAppeal_rsan.GetByteSize()) + 3;
    Packet a(rsaRoom);
    a.p1(10);
    for (int i = 0; i < 4; ++i) a.p4(random.GetInt());
    a.p4(key[0]);
    a.p4(key[1]);
    a.p8(challenge);
    for (int i = 0; i < 4; ++i) a.p4(random.GetInt());
    Packet b(rsaRoom);
    b.p1(10);
    for (int i = 0; i < 3; ++i) b.p4(random.GetInt());
    b.p8(random.GetInt64());
    b.p6(random.GetInt64());
    Client* client = Client::Instance();
    if (client != nullptr) {
        client->GetPackedUID().SerialiseCurrentPackedUIDToPacket(b);
    } else {
        const uint8_t none[PackedUID::UID_PACKED_SIZE] = {};
        b.pArrayBuffer(none, 0, sizeof none);
    }
    b.p8(random.GetInt64());
    if (!EncryptRsaBlock(a) || !EncryptRsaBlock(b)) {
        LOG_ERROR("The account-appeal key does not fit the appeal's request");
        return {};
    }
    const std::vector<uint8_t> c = EncryptLoginName(loginName, key);
    if (c.size() > 0xFFFF) return {};
    Packet request(3 + a.GetPos() + b.GetPos() + 2 + c.size());
    request.p1(2);
    request.p1(int(a.GetPos()));
    request.pArrayBuffer(a.GetDataPtr(), 0, a.GetPos());
    request.p1(int(b.GetPos()));
    request.pArrayBuffer(b.GetDataPtr(), 0, b.GetPos());
    request.p2(int(c.size()));
    request.pArrayBuffer(c.data(), 0, c.size());
    return std::vector<uint8_t>(request.GetDataPtr(), request.GetDataPtr() + request.GetPos());
}

AccountAppealLogin::Result AccountAppealLogin::ClassifyReply(const std::vector<uint8_t>& body) {
    for (const ReplyWord& word : REPLY_WORDS) {
        const size_t length = std::strlen(word.text);
        if (body.size() >= length && std::memcmp(body.data(), word.text, length) == 0) return word.result;
    }
    return RESULT_PENDING;
}

std::string AccountAppealLogin::DecryptAddress(std::vector<uint8_t> body, const ExchangeKey& key) {
    xtea::DecryptBlocks(body.data(), body.size() / 8, key);
    while (!body.empty() && body.back() == 0) body.pop_back();
    return std::string(body.begin(), body.end());
}

bool AccountAppealLogin::IsAcceptedServiceBase(const std::string& baseUrl) {
    http::UrlOrigin origin;
    if (!http::ParseUrlOrigin(baseUrl, origin)) return false;
    return origin.scheme == "https" || (origin.scheme == "http" && IsLoopbackHost(origin.host));
}

bool AccountAppealLogin::IsAcceptedAppealPage(const std::string& address) {
    http::UrlOrigin origin;
    if (!http::ParseUrlOrigin(address, origin) || origin.scheme != "https") return false;
    return javapal::RadiZeved::IsOnTrustedDomain(origin.host);
}

std::unique_ptr<http::HTTPRequest> AccountAppealLogin::NewRequest() const {
    auto request = std::make_unique<http::HTTPRequest>();
    request->AddHTTPHeader("connection", "close");
    request->SetTotalTimeoutSeconds(TIMEOUT_SECONDS);
    return request;
}

void AccountAppealLogin::Start(const std::string& baseUrl, const std::string& loginName, ApplicationContext* context) {
    Cancel();
    m_baseUrl = baseUrl;
    m_loginName = loginName;
    m_context = context;
    m_stage = Stage::CHALLENGE;
    if (!IsAcceptedServiceBase(baseUrl)) {
        LOG_ERROR("Refused the account-appeal service address %s", http::UrlForLog(baseUrl.c_str()).c_str());
        m_request.reset();
        return;
    }
    m_request = NewRequest();
    m_request->Get(m_baseUrl + LOGIN_PAGE + "?data1=req");
}

void AccountAppealLogin::Cancel() {
    if (m_request) m_request->Abort();
    m_request.reset();
    m_stage = Stage::IDLE;
    m_loginName.clear();
}

AccountAppealLogin::Result AccountAppealLogin::Finish(Result result) {
    Cancel();
    return result;
}

AccountAppealLogin::Result AccountAppealLogin::Poll() {
    if (m_stage == Stage::IDLE) return RESULT_PENDING;
    if (!m_request) return Finish(RESULT_FAILED);  // refused before anything was sent
    if (!m_request->IsRequestComplete()) return RESULT_PENDING;
    return m_stage == Stage::CHALLENGE ? OnChallenge() : OnAppeal();
}

AccountAppealLogin::Result AccountAppealLogin::OnChallenge() {
    const bool answered = m_request->GetState() == http::HTTPRequestState::SUCCEEDED &&
                          m_request->GetErrorCode() == 0 && m_request->GetResponseCode() < 400;
    const uint64_t challenge = answered ? ParseChallenge(m_request->GetData()) : 0;
    // Without a challenge there is nothing to appeal with.
    if (challenge == 0) return Finish(RESULT_FAILED);
    m_key = MakeExchangeKey(challenge);
    const std::vector<uint8_t> block = BuildRequestBlock(challenge, m_key, m_loginName);
    if (block.empty()) return Finish(RESULT_FAILED);
    std::string encoded;
    Base64::Instance().Encode(encoded, block.data(), block.size());
    const std::string url = m_baseUrl + LOGIN_PAGE + "?data2=" + cp1252::URLEncodeCP1252(encoded) +
                            "&dest=" + cp1252::URLEncodeCP1252(DESTINATION);
    m_request = NewRequest();
    m_request->Get(url);
    m_stage = Stage::APPEAL;
    return RESULT_PENDING;
}

AccountAppealLogin::Result AccountAppealLogin::OnAppeal() {
    if (m_request->GetState() != http::HTTPRequestState::SUCCEEDED || m_request->GetErrorCode() != 0 ||
        m_request->GetResponseCode() > 399)
        return Finish(RESULT_FAILED);
    const std::vector<uint8_t>& body = m_request->GetData();
    const Result word = ClassifyReply(body);
    if (word != RESULT_PENDING) return Finish(word);
    const std::string address = DecryptAddress(body, m_key);
    if (!IsAcceptedAppealPage(address)) {
        LOG_ERROR("Refused an account-appeal page outside the game's web domains");
        return Finish(RESULT_FAILED);
    }
    const bool opened = m_context != nullptr && m_context->OpenURL(address, true);
    return Finish(opened ? RESULT_OPENED : RESULT_FAILED);
}

}  // namespace tvk::quellmark
