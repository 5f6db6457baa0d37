#include "session_bus.h"

#include <dbus/dbus.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace tvk::test {

PrivateSessionBus::PrivateSessionBus() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address", nullptr);
        ::_exit(127);
    }
    ::close(fds[1]);
    if (m_pid < 0) {
        ::close(fds[0]);
        return;
    }
    std::string line;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    ::close(fds[0]);
    if (line.empty()) return;
    m_address = line;
    if (const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        m_hadAddress = true;
        m_savedAddress = saved;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
}

PrivateSessionBus::~PrivateSessionBus() {
    if (m_hadAddress) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", m_savedAddress.c_str(), 1);
    } else {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

namespace {

// The value of a string or boolean option of an a{sv} argument.
void ReadOptions(DBusMessageIter& array, std::string& token, bool& directory) {
    DBusMessageIter dict;
    for (dbus_message_iter_recurse(&array, &dict); dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&dict)) {
        DBusMessageIter entry, variant;
        dbus_message_iter_recurse(&dict, &entry);
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        dbus_message_iter_next(&entry);
        dbus_message_iter_recurse(&entry, &variant);
        const std::string name = key;
        if (name == "handle_token" && dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_STRING) {
            const char* value = nullptr;
            dbus_message_iter_get_basic(&variant, &value);
            token = value;
        } else if (name == "directory" && dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN) {
            dbus_bool_t value = FALSE;
            dbus_message_iter_get_basic(&variant, &value);
            directory = value;
        }
    }
}

}  // namespace

PortalPeer::PortalPeer(Answer answer, std::string uri) : m_answer(answer), m_uri(std::move(uri)) {
    m_thread = std::thread([this] { Run(); });
}

PortalPeer::~PortalPeer() {
    m_stop = true;
    m_thread.join();
}

bool PortalPeer::WaitReady() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_ready.load() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_ready.load() == 1;
}

void PortalPeer::Run() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = address != nullptr ? dbus_connection_open_private(address, &error) : nullptr;
    if (connection == nullptr || !dbus_bus_register(connection, &error) ||
        dbus_bus_request_name(connection, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        dbus_error_free(&error);
        if (connection != nullptr) {
            dbus_connection_close(connection);
            dbus_connection_unref(connection);
        }
        m_ready = -1;
        return;
    }
    m_ready = 1;
    while (!m_stop.load() && dbus_connection_read_write(connection, 20)) {
        while (DBusMessage* message = dbus_connection_pop_message(connection)) {
            if (!dbus_message_is_method_call(message, "org.freedesktop.portal.FileChooser", "OpenFile")) {
                dbus_message_unref(message);
                continue;
            }
            DBusMessageIter it;
            dbus_message_iter_init(message, &it);
            dbus_message_iter_next(&it);  // the parent window
            const char* title = nullptr;
            dbus_message_iter_get_basic(&it, &title);
            dbus_message_iter_next(&it);
            std::string token = "t";
            bool directory = false;
            ReadOptions(it, token, directory);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_lastTitle = title;
            }
            m_askedForDirectory = directory;
            // Counted before the answer goes out: the client may act on the
            // answer before this thread runs again.
            ++m_requests;
            std::string sender = dbus_message_get_sender(message) + 1;
            for (char& c : sender)
                if (c == '.') c = '_';
            const std::string handle = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
            const char* handleText = handle.c_str();
            DBusMessage* reply = dbus_message_new_method_return(message);
            dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &handleText, DBUS_TYPE_INVALID);
            dbus_connection_send(connection, reply, nullptr);
            dbus_message_unref(reply);

            DBusMessage* signal = dbus_message_new_signal(handleText, "org.freedesktop.portal.Request", "Response");
            dbus_message_set_destination(signal, dbus_message_get_sender(message));
            DBusMessageIter out, results;
            const dbus_uint32_t response = m_answer == Answer::CHOOSE ? 0 : 1;
            dbus_message_iter_init_append(signal, &out);
            dbus_message_iter_append_basic(&out, DBUS_TYPE_UINT32, &response);
            dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &results);
            if (m_answer == Answer::CHOOSE) {
                DBusMessageIter entry, variant, uris;
                const char* key = "uris";
                const char* uri = m_uri.c_str();
                dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
                dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
                dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
                dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &uris);
                dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &uri);
                dbus_message_iter_close_container(&variant, &uris);
                dbus_message_iter_close_container(&entry, &variant);
                dbus_message_iter_close_container(&results, &entry);
            }
            dbus_message_iter_close_container(&out, &results);
            dbus_connection_send(connection, signal, nullptr);
            dbus_message_unref(signal);
            dbus_connection_flush(connection);
            dbus_message_unref(message);
        }
    }
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
}

}  // namespace tvk::test
