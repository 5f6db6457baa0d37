// Commands 3400 to 3499: values looked up in enum records by key. An id
// without a record is an empty enum: no entries, its defaults.
#include <string>

#include "quellclient/script/script_runner.h"
#include "quellmark/vd2lib/configdecoder/enum_type.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;
using configdecoder::EnumType;

// An empty record for an id the archive does not hold.
shared_ptr<EnumType> GetEnum(int32_t id) {
    shared_ptr<EnumType> record = EnumType::List(id);
    return record ? record : make_shared<EnumType>();
}

}  // namespace

int32_t ScriptRunnerImpl::ExecuteCommand3400To3499(ScriptOp op, const ClientScript&, bool) {
    switch (static_cast<int32_t>(op)) {
        case 3400: {
            const int32_t key = PopInt();
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            PushString(GetEnum(id)->LookupString(key));
            return DONE;
        }
        case 3408: {
            const int32_t key = PopInt();
            const int32_t id = PopInt();
            const int32_t valueType = PopInt();
            const int32_t keyType = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const shared_ptr<EnumType> record = GetEnum(id);
            // A record of other types answers the fallback of the asked value
            // type, never the record's own defaults.
            if (valueType == EnumType::TYPE_STRING)
                PushString(record->LookupStringChecked(static_cast<uint16_t>(keyType), key));
            else
                PushInt(record->LookupIntChecked(static_cast<uint16_t>(keyType), static_cast<uint16_t>(valueType), key));
            return DONE;
        }
        case 3411: {
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            PushInt(GetEnum(id)->GetNumOptions());
            return DONE;
        }
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
