// Indexes and groups as the asset server sends them, checked and unpacked by
// the worker. The first byte is the harness's: bit 0 index or group, bit 1
// urgent, bit 2 server-compressed disk format, bits 3 to 5 the encode type,
// bits 6 and 7 the file count minus one. The CRC expected is the input's own,
// so the unpacking is reached. Whatever the bytes, a success hands out a disk
// copy (and an unpacked group when urgent) and a failure names its code.
#include "fuzz_registry.h"
#include <cstdint>

#include "cask/store/cask_net_worker_thread.h"
#include "fuzz_input.h"
#include "tvl/string/crc32.h"

TVK_FUZZ_TARGET(cask_worker_downloads) {
    tvk::fuzz::FuzzInput input(data, size);
    const uint8_t harness = input.Byte();
    const std::string_view rest = input.Rest();
    tvk::Packet received(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    if ((harness & 1) == 0) {
        tvk::Packet extra(5);
        extra.p4(tvk::CRC32(received.GetDataPtr(), size_t(received.GetSize())));
        extra.p1(0);
        tvk::Packet index;
        const auto code = tvk::CaskNetWorkerThread::VerifyIndex(3, received, extra, index);
        FUZZ_CHECK(code == tvk::INDEX_SUCCESS || code == tvk::INDEX_MISSING_DATA);
        return 0;
    }
    const bool urgent = (harness & 2) != 0;
    const uint64_t container = received.GetSize() >= 2 ? received.GetSize() - 2 : 0;
    tvk::Packet extra(11);
    extra.p4(uint32_t((harness >> 6) + 1));
    extra.p1(uint8_t(((harness >> 3) & 7) % tvk::EncodeType::ENUM_SIZE));
    extra.p1(0);
    extra.p4(tvk::CRC32(received.GetDataPtr(), size_t(container)));
    extra.p1((harness & 4) ? 2 : 0);
    tvk::Packet disk, unpacked;
    const auto code = tvk::CaskNetWorkerThread::VerifyGroup(3, 7, received, extra, urgent, disk, unpacked);
    if (code == tvk::GROUP_SUCCESS && (harness & 4) == 0) FUZZ_CHECK(!urgent || disk.GetSize() == unpacked.GetSize());
    FUZZ_CHECK(code != tvk::GROUP_INCORRECT_CRC && code != tvk::GROUP_INCORRECT_WHIRLPOOL);
    return 0;
}
