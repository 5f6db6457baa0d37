#pragma once
// Test helper: a classic remote loader over a cache folder (empty: none),
// talking to one asset server address, ticked by the test until a condition
// holds. Header-only; the test program links tvk_torvik3_cask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellmark/torvik3/cask/cask_remote_loader.h"
#include "wait_for.h"

namespace tvk::test {

class CaskClient {
public:
    using Cask = quellmark::torvik3::Cask;
    using Bytes = std::vector<uint8_t>;

    CaskClient(const std::string& address, const std::string& cacheFolder) {
        const quellmark::torvik3::CaskRemoteServerInfo servers[] = {{address.c_str()}, {nullptr}};
        EXPECT_FALSE(m_loader.Initialize(Filename(cacheFolder), servers).IsError());
    }
    quellmark::torvik3::CaskRemoteLoader& Loader() { return m_loader; }

    Cask& Open(int id, bool prefetchAll = false, bool optional = false) {
        Error error;
        shared_ptr<Cask>& cask = m_loader.OpenCask(id, false, false, prefetchAll, optional, &error);
        EXPECT_FALSE(error.IsError());
        return *cask;
    }
    template <class Cond>
    bool TickUntil(Cond cond, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return WaitFor(
            [&] {
                m_loader.MainLogic();
                return cond();
            },
            limit);
    }
    // READY with the file's bytes in out, or the status it ended with.
    quellmark::torvik3::CaskStatus Fetch(Cask& cask, int group, int file, Bytes& out,
                                         const quellmark::torvik3::CaskKeyWords* key = nullptr) {
        quellmark::torvik3::CaskPacketPtr packet;
        quellmark::torvik3::CaskStatus status = quellmark::torvik3::StatusNotLoaded();
        TickUntil([&] { return cask.GetIndexIsLoaded() != quellmark::torvik3::StatusNotLoaded(); });
        TickUntil([&] {
            return (status = cask.GetFile(packet, group, file, key)) != quellmark::torvik3::StatusNotLoaded();
        });
        if (status == quellmark::torvik3::StatusReady()) {
            out = Bytes(packet->GetDataPtr() + packet->GetPos(), packet->GetDataPtr() + packet->GetSize());
        }
        return status;
    }

private:
    quellmark::torvik3::CaskRemoteLoader m_loader;
};

}  // namespace tvk::test
