/*
 * Passes the action and examine calls made on Client to the functions of the actions namespace,
 * giving each the client itself so that it can work on the client's state. Nothing is decided or
 * stored here.
 */
#include "quellclient/actions/action_dispatch.h"
#include "quellclient/client/client.h"

namespace tvk::quellmark {

void Client::DoAction(int32_t x, int32_t z, int32_t r, int32_t t, const std::string& verb,
                      const minimenu::MinimenuSubject& subject, int32_t mouseX, int32_t mouseY,
                      const std::shared_ptr<vd2lib::IfType>& component) {
    // The braces fill the action's fields by position, so this order has to follow the order in
    // which that type declares them; swapped integers would still compile.
    actions::ActionDispatch::Dispatch(*this, {x, z, r, t, verb, subject, mouseX, mouseY, component});
}

void Client::SetDeferredGroundOp(int32_t op, int32_t argument, int32_t x, int32_t y) {
    actions::SetDeferredGroundOp(*this, op, argument, x, y);
}

void Client::RequestGroundCoordsForDeferredMove(int32_t x, int32_t y) {
    actions::RequestGroundCoordsForDeferredMove(*this, x, y);
}

void Client::SendExamineObj(int32_t objectId) { actions::SendExamineObj(*this, objectId); }

void Client::SendExamineObjV2(const vd2lib::CoordGrid& tile, int32_t objectId) {
    actions::SendExamineObjV2(*this, tile, objectId);
}

}  // namespace tvk::quellmark
