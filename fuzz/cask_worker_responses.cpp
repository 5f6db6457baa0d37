// The resource provider's handling of its worker's responses, whose lengths
// and bytes come from the asset server: a run of responses (each a 16-bit
// length and that many bytes) is delivered in turn, then the provider's
// queries run. Nothing read may pass the response or stop the program.
#include "fuzz_registry.h"
#include "cask/store/cask_resource_provider.h"

#include <cstdint>

#include "fuzz_input.h"

TVK_FUZZ_TARGET(cask_worker_responses) {
    tvk::fuzz::FuzzInput input(data, size);
    tvk::CaskArchiveSetSettings set;
    auto* archive = new tvk::CaskArchiveSettings(2, &tvk::Priority::HIGHEST, 1, false, &tvk::EncodeType::NONE, false,
                                                 tvk::CaskDiskCacheFormat::CLIENT_COMPRESSED, "a");
    set.Add(*archive);
    tvk::CaskResourceProvider provider("fuzz", "", "", nullptr, tvk::Packet(), 0, set, false, nullptr, nullptr, "");
    while (!input.Empty()) {
        const std::string_view block = input.Bytes(input.U16());
        // The worker never sends type 3 (an unsupported request it reports).
        if (!block.empty() && block[0] == 3) continue;
        tvk::Packet response(reinterpret_cast<const uint8_t*>(block.data()), block.size());
        provider.WorkerOnMessage(response);
    }
    const tvk::CaskIndex* index = nullptr;
    if (provider.GetIndex(&index, *archive) == &tvk::DataStatus::READY) {
        FUZZ_CHECK(index != nullptr && index->IsValid());
        tvk::shared_ptr<tvk::Packet> out;
        provider.GetFile(out, *archive, 0, 0, &tvk::Priority::HIGHEST, true, false, false);
    }
    return 0;
}
