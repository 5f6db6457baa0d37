#pragma once
// The client's classic store: the loader of its archives, the newer
// engine's resource provider over that loader, and what is made from the
// config archive once it is in (the client's own variable types of clan
// settings and clan variables, the database indexes over archive 21). A
// configuration reload throws it all away and makes it again.
#include <memory>

#include "quellmark/vd2lib/configdecoder/db_table_index_cache.h"
#include "quellmark/vd2lib/vartypes/quellmark_var_type.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::quellmark {

namespace torvik3 {
class CaskLoader;
}

class ClassicStore {
public:
    ClassicStore();
    ~ClassicStore();
    ClassicStore(const ClassicStore&) = delete;
    ClassicStore& operator=(const ClassicStore&) = delete;

    torvik3::CaskLoader* GetCaskLoader() const { return m_caskLoader.get(); }
    CaskResourceProvider* GetResourceProvider() const { return m_resourceProvider.get(); }
    // The client's own variable types of clan settings and clan variables,
    // made once the config archive is in (null before).
    configdecoder::QuellmarkVarTypeList* GetClanSettingVarTypeList() const { return m_clanSettingVarTypeList.get(); }
    configdecoder::QuellmarkVarTypeList* GetClanVarTypeList() const { return m_clanVarTypeList.get(); }
    // The database indexes over archive 21, made with the config types
    // (null before) and dropped on a config reload.
    DBTableIndexCache* GetDBTableIndexCache() const { return m_dbTableIndexCache.get(); }

private:
    // The client's own code works on these fields directly.
    friend class Client;
    friend class AssetLoader;

    std::unique_ptr<torvik3::CaskLoader> m_caskLoader;
    // The newer engine's view of the classic store, over m_caskLoader.
    std::unique_ptr<CaskResourceProvider> m_resourceProvider;
    std::unique_ptr<configdecoder::QuellmarkVarTypeList> m_clanSettingVarTypeList;
    std::unique_ptr<configdecoder::QuellmarkVarTypeList> m_clanVarTypeList;
    std::unique_ptr<DBTableIndexCache> m_dbTableIndexCache;
};

}  // namespace tvk::quellmark
