// Commands 7400 to 7499: client variables whose value is a list of strings,
// and the minimenu by entry index: the entry queries the 7100s use for the
// hovered entry, the per-property add, block and priority modes and the
// one-button-mouse switch. A variable id without a string list is not one
// of the family's numbers (after its operands are taken); a mode outside
// its table is a script fault rather than a write past the table.
#include <cstdint>
#include <string>

#include "logger/logger.h"
#include "quellclient/clientvars/client_var_values.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/minimenu/minimenu_ops.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/script/script_scene_access.h"
#include "quellmark/vd2lib/shared/string_vector.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;
namespace sa = scene_access;

// Valid modes run from 0 to 3. The range test for the minimenu commands guards the tables with
// this value.
constexpr int32_t MODE_COUNT = 4;

// Works in two passes over the same number: the first switch only takes operands, the second acts
// on the list. Between them stand the error check and the lookup of the variable, so a failed pop
// or a variable without a list changes nothing. A new command needs its operands in the first
// switch and its action in the second.
int32_t StringVectorCommand(ScriptRunnerImpl& runner, int32_t number) {
    int32_t var = 0, i = 0, flag = 0, pattern = 0;
    std::string s;
    switch (number) {
        case 7400: s = runner.PopString(); var = runner.PopInt(); break;
        case 7401:
        case 7404:
            // The text is on top and the variable id at the bottom, as it was pushed first. The
            // order matters here because flag and id are both integers and would swap unnoticed.
            s = runner.PopString();
            flag = runner.PopInt();
            var = runner.PopInt();
            break;
        case 7402:
        case 7403:
            s = runner.PopString();
            i = runner.PopInt();
            var = runner.PopInt();
            break;
        case 7405:
        case 7406:
            i = runner.PopInt();
            var = runner.PopInt();
            break;
        case 7408:
            s = runner.PopString();
            flag = runner.PopInt();
            pattern = runner.PopInt();
            var = runner.PopInt();
            break;
        // 7407 and 7409, which need nothing beyond the variable id.
        default: var = runner.PopInt(); break;
    }
    if (runner.GetErrorCapture().IsRaised()) return STOPPED;
    ClientVarValues* values = runner.GetHost() != nullptr ? runner.GetHost()->GetClientVarValues() : nullptr;
    // Null values, from a missing host or a host without variables, end up on the same path as a
    // variable that has no list.
    vd2lib::StringVector* vector = values != nullptr ? values->GetVeccValue(var) : nullptr;
    if (vector == nullptr) return UNKNOWN;
    switch (number) {
        case 7400: vector->Append(s); break;
        case 7401:
            // A nonzero flag compares with case and zero ignores it; 7404 and 7408 read their flag
            // the same way.
            if (flag != 0) vector->AppendUnique(s);
            else vector->AppendUniqueCaseInsensitive(s);
            break;
        case 7402: vector->Insert(i, s); break;
        case 7403: vector->SetIndex(i, s); break;
        case 7404:
            if (flag != 0) vector->Erase(s);
            else vector->EraseCaseInsensitive(s);
            break;
        case 7405: vector->EraseIndex(i); break;
        case 7406: runner.PushString(vector->GetIndex(i)); break;
        case 7407: runner.PushInt(vector->Size()); break;
        case 7408:
            // pattern is passed on as a plain yes or no, any nonzero value meaning yes, and the
            // answer is pushed as 1 or 0.
            runner.PushInt((flag != 0 ? vector->Contains(s, pattern != 0) : vector->ContainsCaseInsensitive(s, pattern != 0))
                               ? 1
                               : 0);
            break;
        // This is 7409: the caller admits 7400 to 7409 and the other nine have cases above.
        default: vector->Clear(); break;
    }
    return DONE;
}

}  // namespace

// Dispatches in three steps: the string lists go to StringVectorCommand, the commands with
// operands of their own are answered in the switch, and the entry queries 7451 to 7459 share one
// index operand at the end.
int32_t ScriptRunnerImpl::ExecuteCommand7400To7499(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = op;
    if (number >= 7400 && number <= 7409) return StringVectorCommand(*this, number);
    Client* client = sa::ClientOf(*this);
    switch (number) {
        // Without a client the menu reads as having no entries, and the hovered index below as -1.
        case 7450: PushInt(client != nullptr ? client->GetMinimenu().GetNumEntries() : 0); return DONE;
        case 7460: PushInt(client != nullptr ? client->GetMinimenu().GetHoveredIndex() : -1); return DONE;
        case 7463: {
            const int32_t v = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Only 1 turns the switch on; any other number, 2 included, turns it off.
            if (client != nullptr) client->GetMinimenu().SetUsingOneButtonMouse(v == 1);
            return DONE;
        }
        case 7461:
        case 7462:
        case 7464: {
            // The mode was pushed last and is taken first; the property lies beneath it.
            const int32_t mode = PopInt();
            const int32_t property = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The tables hold ten properties of four modes each.
            if (property < 0 || property >= minimenu::OP_PROPERTY_COUNT || mode < 0 || mode >= MODE_COUNT) {
                // Tested before the client is, so a bad property or mode is a fault even when
                // there is no menu to change. With ten properties, property 9 and mode 3 are the
                // last accepted.
                return sa::Fault(*this, "Minimenu op property %d or mode %d out of range", property, mode);
            }
            if (client == nullptr) return DONE;
            minimenu::Minimenu& menu = client->GetMinimenu();
            if (number == 7461) menu.SetAddMode(property, mode);
            else if (number == 7462) menu.SetBlockMode(property, mode);
            else menu.SetPriorityMode(property, mode);
            return DONE;
        }
        default: break;
    }
    // Turns away the gaps, such as 7410 or 7465, before a pop, so an unknown number leaves its
    // operands on the stack.
    if (number < 7451 || number > 7459) return UNKNOWN;
    // One pop serves all nine queries, and each handler gets the index as an argument rather than
    // taking it from the stack.
    const int32_t index = PopInt();
    if (m_errorCapture.IsRaised()) return STOPPED;
    switch (number) {
        case 7451: DoMinimenuOpTypeAt(index); break;
        case 7452: DoMinimenuTextAt(index); break;
        case 7453: DoMinimenuFindNPCAt(index); break;
        case 7454: DoMinimenuFindLocAt(index); break;
        case 7455: DoMinimenuFindObjAt(index); break;
        case 7456: DoMinimenuFindPlayerAt(index); break;
        case 7457: DoMinimenuCoordAt(index); break;
        case 7458: DoMinimenuObjTypeAt(index); break;
        // 7459, the one number of the range without a case of its own.
        default: DoMinimenuFindComponentAt(index); break;
    }
    return DONE;
}

}  // namespace tvk::quellmark
