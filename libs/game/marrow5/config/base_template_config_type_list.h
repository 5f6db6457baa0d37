#pragma once
// A config type list over record type T: the record-id mapping of its base
// and one container, chosen by strategy, that finds, decodes and keeps the
// records. Records are handed out as shared pointers with a status.
#include <memory>

#include "core/assert.h"
#include "game/marrow5/config/base_config_type_list.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list_strategy.h"
#include "game/marrow5/config/config_type_load_all_container.h"
#include "game/marrow5/config/config_type_no_preload_container.h"
#include "game/marrow5/config/config_type_preload_packed_container.h"

namespace tvk::game {

template <class T>
class BaseTemplateConfigTypeList : public BaseConfigTypeList {
public:
    // An unknown strategy is refused (no container; lookups find nothing).
    BaseTemplateConfigTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                               const Language* language, CaskResourceProvider& provider,
                               const CaskArchiveSettings& archive, const CaskConfigGroup* group, unsigned int lruSize)
        : BaseConfigTypeList(modeGame, language, provider, archive, group) {
        switch (strategy) {
            case configtype::PRELOAD_ALL:
                m_container = std::make_unique<ConfigTypeLoadAllContainer<T>>(*this, provider, archive, group, 50);
                break;
            case configtype::PRELOAD_PACKED:
                m_container = std::make_unique<ConfigTypePreloadPackedContainer<T>>(*this, provider, archive, group);
                break;
            case configtype::NO_PRELOAD:
                m_container =
                    std::make_unique<ConfigTypeNoPreloadContainer<T>>(*this, provider, archive, group, lruSize);
                break;
            default:
                TVK_ASSERT_ALWAYS("Unsupported config type list strategy: %d", int(strategy));
                break;
        }
    }

    void CacheResize(unsigned int count) override {
        if (m_container) m_container->CacheResize(count);
    }
    const DataStatus* LoadList() override { return m_container ? m_container->LoadList() : &DataStatus::MISSING; }
    void CacheReset() override {
        if (m_container) m_container->CacheReset();
    }
    void CacheClean(unsigned int age) override {
        if (m_container) m_container->CacheClean(age);
    }
    bool IsPreloaded() const override { return !m_container || m_container->IsPreloaded(); }
    int GetPreloadProgress() const override { return m_container ? int(m_container->GetPreloadProgress()) : 0; }
    virtual const DataStatus* ListPostDecode(const shared_ptr<T>&) { return &DataStatus::READY; }
    virtual void OnLoad() {}

    // The reference lives until the next operation that may drop records.
    const shared_ptr<T>& List(int id, const DataStatus** status = nullptr) {
        if (!m_container) {
            if (status != nullptr) *status = &DataStatus::MISSING;
            return T::NullConfigType();
        }
        return m_container->List(id, status);
    }

    // A record decoded anew and not kept (preload-packed lists only).
    shared_ptr<T> DirectFetch(int id) { return m_container ? m_container->DirectFetch(id) : T::NullConfigType(); }
    BaseConfigTypeContainer<T>* GetContainer() const { return m_container.get(); }

private:
    std::unique_ptr<BaseConfigTypeContainer<T>> m_container;
};

}  // namespace tvk::game
