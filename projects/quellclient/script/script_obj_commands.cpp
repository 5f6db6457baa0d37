// Commands 4200 to 4299: fields of object types, the links between an
// object and its certificate and placeholder forms, and the client's search
// of object types by name. An id without a record answers neutral values
// (the empty string, 0, the id itself for the links).
#include <string>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/objsearch/object_search.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;
using configdecoder::ObjType;

// The link when the object has no template (forward), or the link when it
// has one (backward); otherwise the object itself.
int32_t FollowLink(int32_t obj, int32_t link, int32_t templ, bool backward) {
    // A negative link means the object has no counterpart, so it answers itself in both
    // directions.
    if (link < 0) return obj;
    const bool hasTemplate = templ >= 0;
    // Take object 50 with link 51 and no template, and object 51 with link 50 and a template.
    // Forward, 50 gives 51 and 51 gives itself; backward, 51 gives 50 and 50 gives itself. Asking
    // for a form the object already has is therefore harmless.
    return hasTemplate == backward ? link : obj;
}

const std::string& Option(const std::array<std::string, ObjType::OPTION_COUNT>& ops, int32_t n) {
    // The function returns a reference, so the empty answer has to outlive the call; a local
    // string would dangle.
    static const std::string none;
    // Scripts count options from 1: n = 1 reads ops[0], while 0 and numbers above OPTION_COUNT
    // give the empty string.
    return n >= 1 && n <= ObjType::OPTION_COUNT ? ops[size_t(n - 1)] : none;
}

}  // namespace

int32_t ScriptRunnerImpl::ExecuteCommand4200To4299(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = static_cast<int32_t>(op);
    // Refused before anything is popped. Further down, an object id is taken off the stack before
    // the number is examined.
    if (number > 4217) return UNKNOWN;
    Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;
    switch (number) {
        case 4210: {
            const int32_t tradeable = PopInt();
            const std::string text = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Only 1 restricts the search; other values count as false. The number pushed is what
            // FindObjects returns, and 4211 then steps through the results.
            PushInt(client != nullptr ? client->GetObjectSearch().FindObjects(text, tradeable == 1) : 0);
            return DONE;
        }
        case 4211: PushInt(client != nullptr ? client->GetObjectSearch().NextFoundObject() : -1); return DONE;
        case 4212:
            if (client != nullptr) client->GetObjectSearch().ResetCursor();
            return DONE;
        case 4201:
        case 4202: {
            // The option number lies above the object id.
            const int32_t n = PopInt();
            const int32_t obj = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const shared_ptr<ObjType> type = ObjType::List(obj);
            PushString(type ? Option(number == 4201 ? type->m_ops : type->m_iops, n) : std::string());
            return DONE;
        }
        default: break;
    }
    // The remaining commands all take a single object id, so the pop and the lookup are shared
    // from here on.
    const int32_t obj = PopInt();
    if (m_errorCapture.IsRaised()) return STOPPED;
    const shared_ptr<ObjType> type = ObjType::List(obj);
    // Handled ahead of the missing-type branch because its answer is a string; that branch pushes
    // an int.
    if (number == 4200) {
        PushString(type ? type->m_name : std::string());
        return DONE;
    }
    if (!type) {
        LOG_WARN("No object type %d", obj);
        // The four link commands answer the id itself, as FollowLink does for an object without a
        // link. 4213 answers -1, its usual "none", and the plain fields 0.
        const bool link = number == 4205 || number == 4206 || number == 4208 || number == 4209;
        PushInt(link ? obj : (number == 4213 ? -1 : 0));
        return DONE;
    }
    const ObjType& t = *type;
    int32_t value = 0;
    switch (number) {
        case 4203: value = t.m_cost; break;
        case 4204: value = t.m_stackable == 1 ? 1 : 0; break;
        case 4205: value = FollowLink(obj, t.m_certLink, t.m_certTemplate, false); break;
        case 4206: value = FollowLink(obj, t.m_certLink, t.m_certTemplate, true); break;
        case 4207: value = t.m_members ? 1 : 0; break;
        case 4208: value = FollowLink(obj, t.m_placeholderLink, t.m_placeholderTemplate, false); break;
        case 4209: value = FollowLink(obj, t.m_placeholderLink, t.m_placeholderTemplate, true); break;
        case 4213: {
            const int32_t iop = t.GetShiftClickIOp();
            // Turns a position counted from 0 into the option number that 4202 expects: 0 becomes
            // 1 and 4 becomes 5. A negative position stays -1 and never turns into option 0.
            value = iop >= 0 ? iop + 1 : -1;
            break;
        }
        case 4214: value = t.m_wearPos; break;
        case 4215: value = t.m_wearPos2; break;
        case 4216: value = t.m_wearPos3; break;
        case 4217: value = t.m_weight; break;
        default: return UNKNOWN;
    }
    PushInt(value);
    return DONE;
}

}  // namespace tvk::quellmark
