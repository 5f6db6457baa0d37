/*
 * Asks the desktop portal for a folder over D-Bus and turns the answer into a plain file path.
 * Each request runs on a detached thread of its own and shares one object with the caller, who
 * learns the outcome from its status. That thread subscribes to the answer, sends the call, waits
 * for the matching Response signal, then decodes the file address it carries. Whatever keeps a
 * path from being had, be it no bus, no reply, a dismissed dialog or an address that isn't a
 * file's, ends as CANCELLED.
 */
#include "quellclient/folderbrowser/folder_selection.h"

#include <dbus/dbus.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "hal/platform/no_session_bus_launched.h"
#include "hal/platform/session_bus_connection.h"
#include "logger/logger.h"

namespace tvk::quellmark {

namespace {

constexpr const char* FILE_CHOOSER = "org.freedesktop.portal.FileChooser";
constexpr const char* REQUEST_INTERFACE = "org.freedesktop.portal.Request";
constexpr const char* TITLE = "Choose the screenshot folder";
// The portal answers the call itself at once; only the player takes long.
constexpr int CALL_TIMEOUT_MS = 25000;

// Atomic because requests may overlap on their own threads; each takes a distinct number, so no
// two in this process share a token or a request path.
std::atomic<uint32_t> g_tokenCounter {0};

// Adds one key and variant pair to an open "{sv}" array. libdbus reads basic values through a
// pointer, so value is the address of the variable: a const char** for a string, a dbus_bool_t*
// for a boolean. The signature must describe the same type, and the containers close innermost
// first.
void AppendOption(DBusMessageIter& dict, const char* key, int type, const char* signature, const void* value) {
    DBusMessageIter entry, variant;
    dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
    dbus_message_iter_append_basic(&variant, type, value);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&dict, &entry);
}

// Passing an error makes libdbus wait for the bus's reply, so on a true return the match is
// already in force.
bool AddResponseMatch(DBusConnection* connection, const std::string& path) {
    const std::string rule = std::string("type='signal',interface='") + REQUEST_INTERFACE +
                             "',member='Response',path='" + path + "'";
    DBusError error;
    dbus_error_init(&error);
    dbus_bus_add_match(connection, rule.c_str(), &error);
    const bool added = !dbus_error_is_set(&error);
    dbus_error_free(&error);
    return added;
}

// The first of the "uris" in a Response signal's results, when the response
// is 0 (the player chose).
bool ReadResponse(DBusMessage* message, std::string& uri) {
    DBusMessageIter it;
    if (!dbus_message_iter_init(message, &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_UINT32) return false;
    dbus_uint32_t response = 0;
    dbus_message_iter_get_basic(&it, &response);
    // A non-zero response, such as 1 for a dialog the user cancelled, carries no choice; the
    // results are looked at only after a 0.
    if (response != 0 || !dbus_message_iter_next(&it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY)
        return false;
    DBusMessageIter dict;
    for (dbus_message_iter_recurse(&it, &dict); dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&dict)) {
        DBusMessageIter entry, variant, uris;
        dbus_message_iter_recurse(&dict, &entry);
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        if (std::string(key) != "uris" || !dbus_message_iter_next(&entry)) continue;
        dbus_message_iter_recurse(&entry, &variant);
        if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) continue;
        dbus_message_iter_recurse(&variant, &uris);
        // An empty array shows an invalid type here, so the string below is read only when there
        // is one.
        if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) continue;
        const char* first = nullptr;
        dbus_message_iter_get_basic(&uris, &first);
        // Copied, since first points into the message, which the caller releases right after.
        uri = first;
        return true;
    }
    return false;
}

// Asks the portal and waits for its answer; the chosen folder's address, or
// false.
bool ChooseFolder(std::string& uri) {
    // The address is read here each time rather than through libdbus's
    // session-bus helper, which keeps the first address it saw; only a
    // bus the user announced has the desktop's portal.
    const char* address = sessionbus::AnnouncedAddress();
    if (address == nullptr) return false;
    sessionbus::Connection bus(address, CALL_TIMEOUT_MS);
    DBusConnection* connection = bus.Get();
    if (connection == nullptr) {
        LOG_WARN("Folder selection: no session bus (%s)", bus.Error().c_str());
        return false;
    }
    // The portal names the request object after our bus name and the token,
    // so the answer's match is in place before the call can be answered.
    std::string sender = dbus_bus_get_unique_name(connection) + 1;
    // A unique name such as ":1.42" has lost its colon above and becomes "1_42", as dots aren't
    // allowed in an object path.
    for (char& c : sender)
        if (c == '.') c = '_';
    const std::string token = "quellmark" + std::to_string(++g_tokenCounter);
    std::string handle = std::string(sessionbus::PORTAL_PATH) + "/request/" + sender + "/" + token;
    if (!AddResponseMatch(connection, handle)) return false;

    DBusMessage* call =
        dbus_message_new_method_call(sessionbus::PORTAL_NAME, sessionbus::PORTAL_PATH, FILE_CHOOSER, "OpenFile");
    if (call == nullptr) return false;
    DBusMessageIter it, dict;
    const char* parent = "";
    const char* title = TITLE;
    const char* tokenText = token.c_str();
    // D-Bus booleans are 32 bits wide, so a C++ bool's address would not do.
    const dbus_bool_t yes = TRUE;
    dbus_message_iter_init_append(call, &it);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &parent);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &title);
    dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &dict);
    AppendOption(dict, "handle_token", DBUS_TYPE_STRING, "s", &tokenText);
    AppendOption(dict, "directory", DBUS_TYPE_BOOLEAN, "b", &yes);
    AppendOption(dict, "modal", DBUS_TYPE_BOOLEAN, "b", &yes);
    dbus_message_iter_close_container(&it, &dict);

    DBusMessage* reply = bus.Call(call, CALL_TIMEOUT_MS);
    dbus_message_unref(call);
    if (reply == nullptr) {
        LOG_WARN("Folder selection: the portal did not answer (%s)", bus.Error().c_str());
        return false;
    }
    const char* path = nullptr;
    const bool named = dbus_message_get_args(reply, nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID);
    // An older portal may name the request differently: it says which.
    if (named && handle != path) {
        handle = path;
        AddResponseMatch(connection, handle);
    }
    // path points into the reply, so it may be released only after the handle has been compared
    // and copied.
    dbus_message_unref(reply);
    if (!named) return false;

    // Each pass blocks for at most 200 ms, but the wait as a whole has no limit: it lasts until
    // the answer comes or the connection closes.
    while (dbus_connection_read_write(connection, 200)) {
        while (DBusMessage* message = dbus_connection_pop_message(connection)) {
            // Other messages also arrive on this connection; they are popped, released and passed
            // over.
            const bool answer = dbus_message_is_signal(message, REQUEST_INTERFACE, "Response") &&
                                dbus_message_get_path(message) != nullptr && handle == dbus_message_get_path(message);
            const bool chosen = answer && ReadResponse(message, uri);
            dbus_message_unref(message);
            if (answer) return chosen;
        }
    }
    return false;
}

// The -1 lets the caller tell a non-digit from the digit 0.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string FolderSelection::PathFromFileUri(const std::string& uri) {
    static const std::string scheme = "file://";
    if (uri.compare(0, scheme.size(), scheme) != 0) return std::string();
    // The authority (empty or "localhost") ends at the path's first "/".
    const size_t start = uri.find('/', scheme.size());
    if (start == std::string::npos) return std::string();
    std::string path;
    for (size_t i = start; i < uri.size(); ++i) {
        // A "%" without two hex digits after it is kept as it stands. "%41" is 4 * 16 + 1 = 65,
        // "A"; a UTF-8 character written as several escapes is rebuilt byte by byte.
        if (uri[i] == '%' && i + 2 < uri.size() && HexValue(uri[i + 1]) >= 0 && HexValue(uri[i + 2]) >= 0) {
            const char decoded = char(HexValue(uri[i + 1]) * 16 + HexValue(uri[i + 2]));
            // A path holds no NUL.
            if (decoded == '\0') return std::string();
            path.push_back(decoded);
            i += 2;
        } else {
            path.push_back(uri[i]);
        }
    }
    return path;
}

std::shared_ptr<FolderSelection::FolderSelectionRequest> FolderSelection::RequestFolderPath() {
    auto request = std::make_shared<FolderSelectionRequest>();
    // The lambda holds its own shared_ptr, so the request outlives a caller that drops it while
    // the dialog is still open.
    std::thread([request] {
        std::string uri;
        const std::string path = ChooseFolder(uri) ? PathFromFileUri(uri) : std::string();
        if (path.empty()) {
            request->status.store(CANCELLED);
            return;
        }
        // The path is written before the status: a reader that has seen CHOSEN can then read it
        // without a lock.
        request->path = path;
        request->status.store(CHOSEN);
    }).detach();
    return request;
}

}  // namespace tvk::quellmark
