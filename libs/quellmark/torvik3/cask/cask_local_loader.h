#pragma once
// A loader over prepared archive files, one per archive, with no download and
// no cache: each file holds the archive's index container at offset 0 and
// then the containers of its valid groups in ascending id order, back to
// back. Every urgent request is answered synchronously from the file. Used
// on the thread that ticks the loader; it has no threads of its own.
#include <array>
#include <string>
#include <vector>

#include "hal/file/file.h"
#include "hal/file/filename.h"
#include "quellmark/torvik3/cask/cask_loader.h"

namespace tvk::quellmark::torvik3 {

class CaskLocalLoader : public CaskLoader {
public:
    static constexpr size_t PAGE_SIZE = 4096;
    // A container runs past the end of its file.
    static constexpr int ERROR_PACK_FILE_READ = 92;
    static constexpr int ERROR_INVALID_ARGUMENT = 22;

    class CaskLocal : public CaskForLoader {
    public:
        struct GroupSpan {
            uint32_t m_offset = 0;
            uint32_t m_size = 0;
        };

        CaskLocal(CaskLoader& loader, CaskArchiveId id, bool discardPacked, bool discardUnpacked, bool optional)
            : CaskForLoader(loader, id, discardPacked, discardUnpacked, optional) {}

        Error Open(const Filename& name);
        // Up to a page from offset, and the size of the container starting
        // there (5 + L stored, 9 + L compressed); error 92 when the file holds
        // fewer bytes than that.
        Error ReadFirstPacketPage(uint8_t* page, uint32_t& size, uint32_t offset);
        // The whole container into packet: the page, then the rest from the file.
        Error ReadPacketPart2(CaskPacket& packet, const uint8_t* page, uint32_t size);
        // The index container, then the offset and size of every group.
        Error LoadIndexDataFromFile();
        Error LoadGroupDataFromFile(CaskPacket& packet, CaskGroupId group);
        const std::vector<GroupSpan>& GetGroupSpans() const { return m_spans; }

    private:
        Filename m_name;
        File m_file;
        std::vector<GroupSpan> m_spans;
        int64_t m_pageOffset = 0;  // where the page last read began
    };

    // count must be the archive count; a null name leaves its slot empty.
    Error Initialize(const char** names, unsigned count, const Filename& baseDir);

    bool MainLogic() override;
    shared_ptr<Cask>& OpenCask(CaskArchiveId id, bool discardPacked, bool discardUnpacked, bool prefetchAll,
                               bool optional, Error* error) override;
    void Shutdown() override {}
    int GetGroupLoadPercentage(CaskArchiveId, CaskGroupId) override { return 0; }
    int GetGroupCountInCache(CaskArchiveId archive) override;
    int GetIndexPercentage(CaskArchiveId) override { return 0; }
    CaskStatus BlockingFetch(const CaskRequestKey& key, const CaskRequestParameters& params) override;

private:
    CaskLocal* GetLocalCask(CaskArchiveId id) { return static_cast<CaskLocal*>(GetLoaderCask(id)); }

    Filename m_baseDir;
    std::vector<std::string> m_names;
};

}  // namespace tvk::quellmark::torvik3
