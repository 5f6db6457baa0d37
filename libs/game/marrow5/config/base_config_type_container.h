/*
 * Abstract interface through which a list drives its loading strategy: the list picks one subclass
 * at construction and forwards loading, cache upkeep and lookups to it. The shared state is held
 * by reference, so the list, provider and archive settings must outlive the container.
 */
#pragma once
// The record container a config type list owns: it finds, decodes and keeps
// the list's records under one loading strategy.
#include <cstdint>

#include "cask/store/cask_archive_settings.h"
#include "cask/store/cask_resource_provider.h"
#include "constants/constants.h"
#include "game/marrow5/config/cask_config_group.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

template <class T>
class BaseTemplateConfigTypeList;

template <class T>
class BaseConfigTypeContainer {
public:
    // Runs while the list's own constructor is still executing, so it just stores the reference; a
    // virtual call on the list from here would not reach overrides in classes derived from it.
    BaseConfigTypeContainer(BaseTemplateConfigTypeList<T>& list, CaskResourceProvider& provider,
                            const CaskArchiveSettings& archive, const CaskConfigGroup* group)
        : m_list(list), m_provider(provider), m_archive(archive), m_group(group) {}
    virtual ~BaseConfigTypeContainer() = default;

    // The default suits a strategy with nothing to load in advance.
    virtual const DataStatus* LoadList() { return &DataStatus::READY; }
    virtual void CacheReset() = 0;
    virtual void CacheClean(unsigned int age) = 0;
    virtual void CacheResize(unsigned int) {}
    virtual bool IsPreloaded() const { return true; }
    virtual uint32_t GetPreloadProgress() const { return 0; }
    // status may be null.
    virtual const shared_ptr<T>& List(int id, const DataStatus** status) = 0;
    virtual shared_ptr<T> DirectFetch(int id) = 0;

protected:
    static void SetStatus(const DataStatus** status, const DataStatus* value) {
        if (status != nullptr) *status = value;
    }

    BaseTemplateConfigTypeList<T>& m_list;
    CaskResourceProvider& m_provider;
    const CaskArchiveSettings& m_archive;
    const CaskConfigGroup* m_group;
};

}  // namespace tvk::game
