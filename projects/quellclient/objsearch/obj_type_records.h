#pragma once
// The object search's view of the loaded object type records: the config
// archive's object files, read through the record cache. Ids without a
// file are no records.
#include <cstdint>
#include <memory>

#include "quellclient/objsearch/object_search.h"

namespace tvk::quellmark {

class ObjTypeRecords : public ObjTypeSearchSource {
public:
    int32_t GetNumDefinitions() const override;
    std::shared_ptr<const ObjTypeSearchFields> List(int32_t id) const override;
};

}  // namespace tvk::quellmark
