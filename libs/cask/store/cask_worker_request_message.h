#pragma once
// One group request of the resource provider to its worker task, and the
// response codes the worker answers with.
#include <cstdint>
#include <vector>

#include "bytepacking/packet.h"
#include "cask/store/cask_constants.h"
#include "constants/constants.h"

namespace tvk {

enum CaskWorkerGetGroupResponseType : uint8_t {
    GROUP_SUCCESS = 0,
    GROUP_INCORRECT_CRC = 1,
    GROUP_INCORRECT_WHIRLPOOL = 2,
    GROUP_PNG_DECODE_FAILURE = 3,
    GROUP_DXT_DECODE_FAILURE = 4,
    GROUP_DECOMPRESSION_FAILURE = 5,
    GROUP_MISSING_DATA = 6,
};

enum CaskWorkerGetIndexResponseType : uint8_t {
    INDEX_SUCCESS = 0,
    INDEX_INCORRECT_CRC = 1,
    INDEX_INCORRECT_WHIRLPOOL = 2,
    INDEX_MISSING_DATA = 3,
};

// Message and response types exchanged with the worker (first byte).
enum CaskWorkerMessageType : uint8_t {
    WORKER_LOG = 1,
    WORKER_INITIALISE = 2,
    WORKER_NOT_IMPLEMENTED = 3,
    WORKER_CONNECTION_STATE = 6,
    WORKER_CHANGE_URLS = 7,
    WORKER_MASTER_INDEX = 10,
    WORKER_INDEX = 20,
    WORKER_GROUP = 30,
    WORKER_HTTP_MASTER_INDEX = 40,
};

struct CaskWorkerRequestMessage {
    int32_t archive = -1;
    int32_t group = -1;
    int32_t fileCount = 0;
    const EncodeType* encodeType = &EncodeType::NONE;
    bool overHTTP = false;
    bool urgent = false;
    bool sent = false;
    CaskDiskCacheFormat diskFormat = CaskDiskCacheFormat::CLIENT_COMPRESSED;
    int32_t crc = 0;
    int32_t version = 0;
    const Priority* priority = &Priority::LOW;
    std::vector<uint8_t> digest;  // empty or 64 bytes

    // Writes the whole message, type byte included.
    shared_ptr<Packet> Serialize() const;
    // Reads what follows the type byte; false for a short or malformed body.
    bool Deserialize(Packet& packet);

    // Names of the response codes for logging; null for an unknown code.
    static const char* WorkerRespoonseError(CaskWorkerGetGroupResponseType code);
    static const char* WorkerRespoonseError(CaskWorkerGetIndexResponseType code);
};

}  // namespace tvk
