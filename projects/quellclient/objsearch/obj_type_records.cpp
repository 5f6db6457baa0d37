#include "quellclient/objsearch/obj_type_records.h"

#include "quellmark/vd2lib/configdecoder/obj_type.h"

namespace tvk::quellmark {

using configdecoder::ObjType;

int32_t ObjTypeRecords::GetNumDefinitions() const { return ObjType::m_numDefinitions; }

std::shared_ptr<const ObjTypeSearchFields> ObjTypeRecords::List(int32_t id) const {
    const shared_ptr<ObjType> type = ObjType::List(id);
    // A missing file comes back as a record of defaults without an id.
    if (!type || type->m_id == -1) return nullptr;
    auto fields = std::make_shared<ObjTypeSearchFields>();
    fields->name = type->m_name;
    fields->market = type->m_stockMarket;
    fields->certTemplate = type->m_certTemplate;
    return fields;
}

}  // namespace tvk::quellmark
