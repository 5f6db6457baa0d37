#include "quellclient/clientvars/account_data.h"

#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::quellmark {

void AccountData::MakeObjTags() {
    // The earlier manager writes the account's tags as it is destroyed;
    // only then can the new one read them.
    m_objTags.reset();
    m_objTags = std::make_unique<objtags::ObjTagManager>();
    if (VovoVodur3Cache::HasLoggedInAccountId()) m_objTags->LoadTags();
}

}  // namespace tvk::quellmark
