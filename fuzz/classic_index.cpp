// The classic archive index reader on a stored index container as a server or
// a disk cache hands it over: formats 5 to 7, with or without name hashes.
// A refused index leaves the archive without groups; a read one answers every
// question about its groups and their files within the tables it built.
// One archive serves the run, each input an index replacing the last, as an
// updated index replaces the one a client holds: its group table, indexed by
// group id up to 65,535, keeps its storage, where a new archive an input
// mapped, faulted in and unmapped megabytes for an index naming one high id.
#include "fuzz_registry.h"
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "memory_loader.h"

using tvk::quellmark::torvik3::test::MemoryLoader;

TVK_FUZZ_TARGET(classic_index) {
    static MemoryLoader& loader = *new MemoryLoader();
    static auto& cask = loader.Open(3);
    // Each input ends with the archive emptied by a refused index (no bytes):
    // its groups' file tables and name maps are freed, the group table keeps
    // its storage. An input that listed more groups than the last one would
    // otherwise allocate more than it freed, and libFuzzer then runs its leak
    // check over the heap (a quarter of a run).
    struct Empty {
        decltype(cask)& archive;
        ~Empty() { archive.LoadIndex(tvk::quellmark::GamePacket(nullptr, 0)); }
    } empty{cask};
    if (!cask.LoadIndex(tvk::quellmark::GamePacket(data, size))) {
        FUZZ_CHECK(cask.GetGroupCount() <= 0);
        return 0;
    }
    const int groups = static_cast<int>(cask.GetGroups().size());
    int valid = 0;
    std::vector<int> files;
    for (int g = 0; g < groups; ++g) {
        if (!cask.GetGroupIsValid(g)) continue;
        ++valid;
        files.clear();
        cask.GetFileList(files, g);
        const int limit = cask.GetFileIdLimit(g);
        for (int id : files) FUZZ_CHECK(id >= 0 && id < limit);
    }
    FUZZ_CHECK(valid == cask.GetGroupCount());
    return 0;
}
