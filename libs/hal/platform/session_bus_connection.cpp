#include "hal/platform/session_bus_connection.h"

#include <dbus/dbus.h>

#include <string>

namespace tvk::sessionbus {

Connection::Connection(const char* address, int limitMs) {
    if (address == nullptr) {
        m_error = "no session bus";
        return;
    }
    DBusError error;
    dbus_error_init(&error);
    m_connection = dbus_connection_open_private(address, &error);
    if (m_connection == nullptr) {
        m_error = error.message != nullptr ? error.message : "the bus could not be opened";
        dbus_error_free(&error);
        return;
    }
    dbus_connection_set_exit_on_disconnect(m_connection, FALSE);
    // The bus takes no other call before this one. Sent here rather than by
    // the bus library's own registration, which waits its default 25 s.
    DBusMessage* hello =
        dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello");
    DBusMessage* reply = hello != nullptr ? Call(hello, limitMs) : nullptr;
    if (hello != nullptr) dbus_message_unref(hello);
    const char* name = nullptr;
    if (reply != nullptr && dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID)) {
        // Known to the bus library as a registration of its own would be.
        dbus_bus_set_unique_name(m_connection, name);
    } else if (m_error.empty()) {
        m_error = "the bus gave no name";
    }
    if (reply != nullptr) dbus_message_unref(reply);
    if (name == nullptr) Close();
}

Connection::~Connection() {
    Close();
}

DBusMessage* Connection::Call(DBusMessage* call, int limitMs, int boundMs) {
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(m_connection, call, limitMs, &error);
    if (reply == nullptr && dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY)) {
        // The bus library's own words list every cause but this one's.
        m_error = "no answer within " + std::to_string(boundMs != 0 ? boundMs : limitMs) + " ms";
    } else if (reply == nullptr) {
        m_error = error.message != nullptr ? error.message : "no reply";
    }
    dbus_error_free(&error);
    return reply;
}

void Connection::Close() {
    if (m_connection == nullptr) return;
    dbus_connection_close(m_connection);
    dbus_connection_unref(m_connection);
    m_connection = nullptr;
}

}  // namespace tvk::sessionbus
