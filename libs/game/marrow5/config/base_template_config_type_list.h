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

namespace tvk::game {

template <class T>
class BaseTemplateConfigTypeList : public BaseConfigTypeList {
public:
    // PRELOAD_PACKED lists are not part of this build: that strategy, like
    // any unknown one, is refused (no container; lookups find nothing).
    BaseTemplateConfigTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                               const Language* language, CaskResourceProvider& provider,
                               const CaskArchiveSettings& archive, const CaskConfigGroup* group, unsigned int lruSize)
        : BaseConfigTypeList(modeGame, language, provider, archive, group) {
        switch (strategy) {
            case configtype::PRELOAD_ALL:
                m_container = std::make_unique<ConfigTypeLoadAllContainer<T>>(*this, provider, archive, group, 50);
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

    virtual void CacheResize(unsigned int count) {
        if (m_container) m_container->CacheResize(count);
    }
    virtual const DataStatus* LoadList() { return m_container ? m_container->LoadList() : &DataStatus::MISSING; }
    virtual void CacheReset() {
        if (m_container) m_container->CacheReset();
    }
    virtual void CacheClean(unsigned int age) {
        if (m_container) m_container->CacheClean(age);
    }
    virtual bool IsPreloaded() const { return !m_container || m_container->IsPreloaded(); }
    virtual int GetPreloadProgress() const { return m_container ? int(m_container->GetPreloadProgress()) : 0; }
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

private:
    std::unique_ptr<BaseConfigTypeContainer<T>> m_container;
};

}  // namespace tvk::game
