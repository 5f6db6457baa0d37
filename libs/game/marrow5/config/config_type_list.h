#pragma once
// The type list of a record type that needs nothing beyond its container:
// its archive, config group and cache size come from the record type
// (`GetArchive()`, `GetConfigGroup()`, `LRU_SIZE`).
#include "game/marrow5/config/base_template_config_type_list.h"

namespace tvk::game {

template <class T>
class ConfigTypeList : public BaseTemplateConfigTypeList<T> {
public:
    // The record type's archive must be in the archive table.
    ConfigTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                   const Language* language, CaskResourceProvider& provider)
        : BaseTemplateConfigTypeList<T>(strategy, modeGame, language, provider, *T::GetArchive(), T::GetConfigGroup(),
                                        T::LRU_SIZE) {}
};

// The list of a record type whose members-only options survive decoding
// only on a members server; records decoded earlier keep what they had.
template <class T>
class MembersServerConfigTypeList final : public BaseTemplateConfigTypeList<T> {
public:
    MembersServerConfigTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                                const Language* language, CaskResourceProvider& provider, bool membersServer)
        : BaseTemplateConfigTypeList<T>(strategy, modeGame, language, provider, *T::GetArchive(),
                                        T::GetConfigGroup(), T::LRU_SIZE),
          m_membersServer(membersServer) {}
    bool IsMembersServer() const { return m_membersServer; }
    void SetMembersServer(bool membersServer) { m_membersServer = membersServer; }

private:
    bool m_membersServer;
};

}  // namespace tvk::game
