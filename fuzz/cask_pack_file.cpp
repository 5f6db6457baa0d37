// A local-mode pack file as it lies on disk. The first byte is the harness's:
// bit 0 reads the index alone, bits 1 to 3 pick the archive's encode type.
// Whatever the bytes, the loader either refuses them or serves every listed
// group within its bytes.
#include "fuzz_registry.h"
#include <cstdint>

#include "cask/store/cask_local_mode_loader.h"
#include "fuzz_input.h"

TVK_FUZZ_TARGET(cask_pack_file) {
    tvk::fuzz::FuzzInput input(data, size);
    const uint8_t harness = input.Byte();
    const tvk::EncodeType* types[] = {&tvk::EncodeType::NONE, &tvk::EncodeType::DXT, &tvk::EncodeType::PNG_MIPPED,
                                      &tvk::EncodeType::ETC, &tvk::EncodeType::PNG};
    tvk::CaskArchiveSettings settings(3, &tvk::Priority::LOW, 0, false, types[(harness >> 1) % 5], false,
                                      tvk::CaskDiskCacheFormat::CLIENT_COMPRESSED, "pack3");
    const std::string_view rest = input.Rest();
    tvk::CaskLocalModeLoader loader(&settings, reinterpret_cast<const uint8_t*>(rest.data()), rest.size(),
                                    (harness & 1) != 0);
    if (!loader.GetIndex().IsValid()) return 0;
    for (const uint32_t group : loader.GetIndex().GetGroupList()) {
        const tvk::shared_ptr<tvk::Packet> unpacked = loader.GetGroupData(group);
        FUZZ_CHECK(unpacked);
        if ((harness & 1) != 0) FUZZ_CHECK(unpacked->GetSize() == 0);
        const tvk::Packet packed = loader.GetGroupDataCompressed(group);
        FUZZ_CHECK(packed.GetSize() == 0 || packed.GetSize() >= 5);
    }
    return 0;
}
