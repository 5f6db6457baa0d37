#pragma once
// The asset store's local form for the engine's tests: archives made by our
// own encoders are written as "pack<id>" into a temporary folder and served
// by a resource provider over it, with the cache folder moved to a
// temporary one while this lives.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include "cachegen/cask_pack_encoder.h"
#include "cask/store/cask_resource_provider.h"
#include "file_test_folder.h"
#include "hal/paths/system_paths.h"

namespace tvk::test {

class LocalPacks {
public:
    LocalPacks() : m_previousCache(SystemPaths::GetCacheFolder()) {
        SystemPaths::SetCacheFolder(Filename(m_cache.Path()));
    }
    ~LocalPacks() {
        m_provider.reset();
        SystemPaths::SetCacheFolder(m_previousCache);
    }
    LocalPacks(const LocalPacks&) = delete;
    LocalPacks& operator=(const LocalPacks&) = delete;

    // Lists archive `id`; with a source its pack file is written too.
    void Add(uint32_t id, const cachegen::CaskFixtureArchive* source = nullptr) {
        m_names.push_back("pack" + std::to_string(id));
        // The set owns its settings and keeps the name's pointer.
        m_set.Add(*new CaskArchiveSettings(id, &Priority::LOW, 0, false, &EncodeType::NONE, false,
                                           CaskDiskCacheFormat::CLIENT_COMPRESSED, m_names.back().c_str()));
        if (source == nullptr) return;
        const cachegen::Bytes pack = cachegen::EncodeCaskPackFile(cachegen::BuildCaskArchive(*source));
        std::FILE* f = std::fopen((m_packs.Path() + "/" + m_names.back()).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(pack.data(), 1, pack.size(), f);
        std::fclose(f);
    }
    // The provider over every archive added so far.
    CaskResourceProvider* Open() {
        m_provider = std::make_unique<CaskResourceProvider>(std::vector<std::string>{m_packs.Path()}, nullptr, m_set,
                                                            nullptr, nullptr, nullptr, "local", false);
        return m_provider.get();
    }
    CaskResourceProvider* Provider() const { return m_provider.get(); }
    const CaskArchiveSettings* Settings(uint32_t id) { return m_set.GetByArchiveID(id); }

private:
    TempFolder m_cache;
    TempFolder m_packs;
    Filename m_previousCache;
    std::deque<std::string> m_names;
    CaskArchiveSetSettings m_set;
    std::unique_ptr<CaskResourceProvider> m_provider;
};

}  // namespace tvk::test
