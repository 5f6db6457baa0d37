/*
 * Turns an error message and an optional call stack into a binary report and posts it as a form to
 * the web services. ReportError drives the rest: it filters repeats by checksum, checks the
 * address, has BuildReport lay out the bytes, then encodes and sends them. The filter's state
 * lives in two containers keyed by that checksum, one for errors already seen and one for their
 * counts, so a repeat is recognised only within the same ClientError object.
 */
#include "game/marrow5/crash/client_error.h"

#include <cstring>
#include <ctime>

#include "cask/store/cask_archive.h"
#include "hal/http/form_encoding.h"
#include "hal/http/http_request.h"
#include "hal/system/callstack/callstack.h"
#include "hal/system/callstack/tvk_exception.h"
#include "logger/logger.h"
#include "tvl/string/base64.h"
#include "tvl/string/crc32.h"
#include "tvl/string/text_conversion.h"

namespace tvk::game {
namespace {

// The largest length that the report's 16-bit length field for the extra data can hold.
constexpr uint64_t kMaxExtraData = 65535;

// Converts to code page 1252 before form encoding, so the escapes stand for single code page bytes
// and not for UTF-8 sequences.
std::string EncodeCP1252(const std::string& text) {
    return http::FormEncode(stringtools::UTF8ToCP1252(StringView(text.data(), text.size())));
}

// The message up to its first line feed, without the character before it
// (the carriage return of a Windows line end).
std::string FirstLine(const char* message) {
    const char* feed = std::strchr(message, '\n');
    if (feed == nullptr) return message;
    const size_t kept = size_t(feed - message);
    // For "Broken\r\nsecond line" the feed is at 7, so 6 characters remain: "Broken". A message
    // that starts with a line feed gives an empty string; without the test, 0 - 1 would wrap.
    return std::string(message, kept > 0 ? kept - 1 : 0);
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool ClientError::IsAllowedAddress(const std::string& address) {
    if (StartsWith(address, "https://")) return true;
    if (!StartsWith(address, "http://")) return false;
    const std::string rest = address.substr(7);
    for (const char* host : {"127.0.0.1", "localhost", "[::1]"}) {
        const size_t n = std::strlen(host);
        // The host must be followed by the end, a port or a path. Otherwise 127.0.0.1.example.com
        // would match by its first nine characters.
        if (rest.compare(0, n, host) == 0 && (rest.size() == n || rest[n] == ':' || rest[n] == '/')) return true;
    }
    return false;
}

// Rotates the checksum right by 8 bits before mixing in the low 32 bits of each frame address, so
// the order of the frames counts. For example, 0x12345678 turns into 0x78123456, and a frame
// ending in 0x22334455 makes it 0x5A217003. A null stack and an empty one both leave the plain
// message checksum.
uint32_t ClientError::GetErrorCRC(const char* message, const callstack::Callstack* stack) {
    uint32_t crc = CRC32(message, std::strlen(message), 0xFFFFFFFFu);
    if (stack != nullptr) {
        for (uint64_t i = 0; i < stack->GetFrameCount(); ++i) {
            crc = ((crc >> 8) | (crc << 24)) ^ uint32_t(stack->GetFrameAddress(int(i)));
        }
    }
    return crc;
}

bool ClientError::FilterError(const char* message, const callstack::Callstack* stack) {
    const uint32_t crc = GetErrorCRC(message, stack);
    uint32_t& count = m_counts[crc];
    if (count <= MAX_REPEATS_SHOWN) ++count;  // held past the last shown repeat, so it never wraps
    // The insert fails when the checksum is already in the set, which is what marks a repeat.
    return !m_reported.insert(crc).second;
}

Packet ClientError::BuildReport(const char* message, const callstack::Callstack* stack, uint8_t flags) {
    // Zero frames stands for a missing flag, a null stack or an empty one alike, so the stack is
    // not touched below unless it exists.
    const uint64_t frames = (flags & INCLUDE_STACK) != 0 && stack != nullptr ? stack->GetFrameCount() : 0;
    const std::string extraText = frames > 0 ? m_source->GetExtraText() : std::string();
    Packet extra(kMaxExtraData);
    m_source->WriteExtraData(extra);
    const uint64_t extraLength = extra.GetPos();

    // This sum must follow the writes below field by field, because the whole packet is sent by
    // its size. Message "x" with no frames or extra data takes 2 + 2 + 2 + 0 + 2 = 8 bytes; two
    // frames and the text "more" add 26 + 5, making 39.
    uint64_t size = Packet::predictLengthPStringUTF8ToCP1252(message, false) + 2 + 2 + extraLength + 2;
    if (frames > 0) {
        size += 1 + 8 + 8 * frames + 1;
        if (!extraText.empty()) size += Packet::predictLengthPStringUTF8ToCP1252(extraText, false);
    }
    Packet report(size);
    report.pStringUTF8ToCP1252(message, false);
    report.p2(uint16_t(frames));
    if (frames > 0) {
        report.p1(8);
        report.p8(callstack::GetBinaryAddress(callstack::g_mainPtr));
        for (uint64_t i = 0; i < frames; ++i) {
            report.p8(callstack::GetBinaryAddress(reinterpret_cast<const void*>(stack->GetFrameAddress(int(i)))));
        }
        // Tells the reader whether a string follows, since an empty text is left out altogether.
        report.p1(extraText.empty() ? 0 : 1);
        if (!extraText.empty()) report.pStringUTF8ToCP1252(extraText, false);
    }
    report.p2(uint16_t(extraLength));
    // Copies only the bytes the source wrote, not the whole 65535-byte buffer.
    report.pArrayBuffer(extra.GetDataPtr(), 0, extraLength);
    report.p2(m_source->GetTrailerNumber());
    return report;
}

void ClientError::ReportError(const char* message, const callstack::Callstack* stack, uint8_t flags) {
    // The checksum and the report both read the message as a C string, so null is replaced first.
    if (message == nullptr) message = "";
    const std::string world = m_source->GetWorldAddress();
    if ((flags & FILTER) != 0 && FilterError(message, stack)) {
        // FilterError has already counted this occurrence, so the first repeat reads 2 here.
        const uint32_t n = m_counts[GetErrorCRC(message, stack)];
        if (n > MAX_REPEATS_SHOWN || (flags & LOG) == 0) return;
        const std::string text = FirstLine(message);
        if (n == MAX_REPEATS_SHOWN) {
            LOG_ERROR("%s [x%u] Not showing this error any more", text.c_str(), n);
        } else {
            LOG_ERROR("%s [x%u]", text.c_str(), n);
        }
        return;
    }
    // The two refusals below are logged even without the LOG flag.
    if (world.empty()) {
        LOG_ERROR("Following error occurred but was not reported due to no world address:\n%s", message);
        return;
    }
    if (!IsAllowedAddress(world)) {
        LOG_ERROR("Following error occurred but was not reported: the world address is not https:\n%s", message);
        return;
    }
    if ((flags & LOG) != 0) LOG_ERROR("%s", message);
    char address[512];
    std::snprintf(address, sizeof(address), "/vyrclienterror.ws?timeStamp=%llu&c=%d&cs=%d&devbuild=%d",
                  static_cast<unsigned long long>(uint64_t(std::time(nullptr)) * 1000ull),
                  Version::GetClientVersion(), Version::GetClientSubVersion(), 1);
    const std::string url = world + address;

    const Packet report = BuildReport(message, stack, flags);
    std::string body = "data=";
    Base64::Instance().EncodeAlt(body, report.GetDataPtr(), size_t(report.GetSize()));
    // Form encoding keeps a value such as "tok&en" from being split into two fields at its
    // ampersand.
    body += "&clientToken=" + EncodeCP1252(m_source->GetClientToken());
    body += "&vyr=" + EncodeCP1252(m_source->GetVyrValue());
    body += "&u=" + EncodeCP1252(m_source->GetUser());
    body += "&cid=" + std::to_string(m_source->GetClientID());

    if ((flags & LOG) != 0) LOG_ERROR("Reporting error to '%s'...", url.c_str());
    http::HTTPRequest request;
    request.PostSync(url, body);
    if ((flags & LOG) != 0) LOG_ERROR("Finished reporting error via HTTP");
}

void ClientError::ReportError(const callstack::TvkException& exception, const char* message, uint8_t flags) {
    // If GetMessage returns a temporary, it lives until this whole call ends, so the pointer stays
    // valid throughout.
    ReportError(message != nullptr ? message : exception.GetMessage().c_str(), &exception.GetCallstack(), flags);
}

}  // namespace tvk::game
