/*
 * Turns a group request into a flat message for the worker and back, and names the worker's
 * response codes. Serialize and Deserialize must agree on field order, widths and flag bits, so a
 * change to one needs the same change in the other. The reader starts after the type byte, which
 * its caller has already taken.
 */
#include "cask/store/cask_worker_request_message.h"

namespace tvk {

shared_ptr<Packet> CaskWorkerRequestMessage::Serialize() const {
    const bool withDigest = digest.size() == 64;
    auto out = make_shared<Packet>(25 + (withDigest ? 64 : 0));
    out->p1(WORKER_GROUP);
    // One byte carries the archive, so only 0 to 255 come back unchanged; the group has four
    // bytes, so -1 survives.
    out->p1(static_cast<uint8_t>(archive));
    out->p4(static_cast<uint32_t>(group));
    out->p4(static_cast<uint32_t>(fileCount));
    out->p1(static_cast<uint8_t>(encodeType->id));
    // An urgent request over HTTP with a digest gives 1 + 2 + 8 = 11. Bit 8 tells the reader that
    // 64 more bytes follow.
    const uint8_t flags = (overHTTP ? 1 : 0) | (urgent ? 2 : 0) | (sent ? 4 : 0) | (withDigest ? 8 : 0) |
                          (diskFormat == CaskDiskCacheFormat::SERVER_COMPRESSED ? 16 : 0);
    out->p1(flags);
    out->p4(static_cast<uint32_t>(crc));
    out->p4(static_cast<uint32_t>(version));
    out->p1(static_cast<uint8_t>(priority->id));
    if (withDigest) out->pArrayBuffer(digest.data(), 0, 64);
    return out;
}

bool CaskWorkerRequestMessage::Deserialize(Packet& packet) {
    // An empty body is accepted and leaves the fields as they were.
    if (packet.GetSpace() == 0) return true;
    archive = packet.g1();
    group = static_cast<int32_t>(packet.g4());
    fileCount = static_cast<int32_t>(packet.g4());
    const uint8_t encode = packet.g1();
    const uint8_t flags = packet.g1();
    crc = static_cast<int32_t>(packet.g4());
    version = static_cast<int32_t>(packet.g4());
    const uint8_t prio = packet.g1();
    // Both ids are checked before they index the tables. On false, the numeric fields have already
    // been overwritten.
    if (!packet.Ok() || encode >= EncodeType::ENUM_SIZE || prio >= Priority::ENUM_SIZE) return false;
    encodeType = &EncodeType::enumArray[encode];
    priority = &Priority::enumArray[prio];
    overHTTP = (flags & 1) != 0;
    urgent = (flags & 2) != 0;
    sent = (flags & 4) != 0;
    diskFormat = (flags & 16) ? CaskDiskCacheFormat::SERVER_COMPRESSED : CaskDiskCacheFormat::CLIENT_COMPRESSED;
    // Clearing first keeps a reused message from holding an earlier digest.
    digest.clear();
    if (flags & 8) {
        digest.resize(64);
        packet.gArrayBuffer(digest.data(), 0, 64);
    }
    return packet.Ok();
}

const char* CaskWorkerRequestMessage::WorkerRespoonseError(CaskWorkerGetGroupResponseType code) {
    static const char* const kNames[] = {"SUCCESS",           "INCORRECT_CRC",         "INCORRECT_WHIRLPOOL",
                                         "PNG_DECODE_FAILURE", "DXT_DECODE_FAILURE", "DECOMPRESSION_FAILURE",
                                         "MISSING_DATA"};
    return code < 7 ? kNames[code] : nullptr;
}

const char* CaskWorkerRequestMessage::WorkerRespoonseError(CaskWorkerGetIndexResponseType code) {
    static const char* const kNames[] = {"SUCCESS", "INCORRECT_CRC", "INCORRECT_WHIRLPOOL", "MISSING_DATA"};
    return code < 4 ? kNames[code] : nullptr;
}

}  // namespace tvk
