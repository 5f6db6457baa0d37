#include "hal/credentials/secret_service.h"

#include <dbus/dbus.h>
#include <dlfcn.h>
#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "hal/platform/no_session_bus_launched.h"
#include "hal/platform/session_bus_connection.h"
#include "hal/platform/shared_library.h"
#include "logger/logger.h"

#ifndef TVK_SECRET_LIBRARY
#define TVK_SECRET_LIBRARY "libsecret-1.so.0"
#endif

namespace tvk::secretservice {

namespace {

// libsecret (with GLib, GIO and GObject) is opened at the first use of the
// service, in a scope of its own, rather than with the program: without a
// session bus it is never used, and opened it stays out of the scope that
// the OpenGL driver searches for every symbol it looks up as the first
// window opens.
struct SecretLibrary {
    decltype(&::secret_password_store_sync) store = nullptr;
    decltype(&::secret_password_lookup_sync) lookup = nullptr;
    decltype(&::secret_password_clear_sync) clear = nullptr;
    decltype(&::secret_password_free) free = nullptr;
    decltype(&::g_error_free) errorFree = nullptr;
    decltype(&::g_cancellable_new) cancellableNew = nullptr;
    decltype(&::g_cancellable_cancel) cancel = nullptr;
    decltype(&::g_object_unref) unref = nullptr;
};

bool Open(SecretLibrary& api) {
    // Kept open for the process's life: GLib's types stay registered.
    void* handle = dlopen(TVK_SECRET_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        LOG_WARN("Secret service: libsecret could not be opened: %s", dlerror());
        return false;
    }
    bool all = true;
    all = sharedlibrary::Find(handle, "Secret service: libsecret", "secret_password_store_sync", api.store) && all;
    all = sharedlibrary::Find(handle, "Secret service: libsecret", "secret_password_lookup_sync", api.lookup) && all;
    all = sharedlibrary::Find(handle, "Secret service: libsecret", "secret_password_clear_sync", api.clear) && all;
    all = sharedlibrary::Find(handle, "Secret service: libsecret", "secret_password_free", api.free) && all;
    // GLib's, found through libsecret's own dependencies.
    all = sharedlibrary::Find(handle, "Secret service: libsecret", "g_error_free", api.errorFree) && all;
    all = sharedlibrary::Find(handle, "Secret service: libsecret", "g_cancellable_new", api.cancellableNew) && all;
    all = sharedlibrary::Find(handle, "Secret service: libsecret", "g_cancellable_cancel", api.cancel) && all;
    all = sharedlibrary::Find(handle, "Secret service: libsecret", "g_object_unref", api.unref) && all;
    return all;
}

// Once, on any thread; nullptr (logged once) without the library.
const SecretLibrary* Library() {
    static SecretLibrary api;
    static const bool opened = Open(api);
    return opened ? &api : nullptr;
}

const SecretSchema* Schema() {
    static const SecretSchema schema = {"org.quellmark.Credential",
                                        SECRET_SCHEMA_NONE,
                                        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// The bound of one call: a watch that cancels it once CALL_LIMIT_MS have
// passed. libsecret's calls wait in a main loop of their own, which the
// cancellation ends at once.
class Deadline {
public:
    explicit Deadline(const SecretLibrary& api) : m_api(api), m_cancellable(api.cancellableNew()) {
        m_watch = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_cv.wait_for(lock, std::chrono::milliseconds(CALL_LIMIT_MS), [this] { return m_done; })) return;
            m_passed = true;
            m_api.cancel(m_cancellable);
        });
    }
    ~Deadline() {
        Finish();
        m_api.unref(m_cancellable);
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    GCancellable* Cancellable() const { return m_cancellable; }
    // Once the call has returned: whether it was given up.
    bool Finish() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        if (m_watch.joinable()) m_watch.join();
        return m_passed;
    }

private:
    const SecretLibrary& m_api;
    GCancellable* m_cancellable;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    bool m_passed = false;
    std::thread m_watch;
};

// What a call that returned came to. The service's failure is logged (its
// message names no secret); a call given up is the caller's to say.
Outcome Settle(const SecretLibrary& api, Deadline& deadline, GError* error, const char* what) {
    const bool passed = deadline.Finish();
    if (error == nullptr) return Outcome::DONE;
    if (!passed) LOG_WARN("Secret service: %s failed: %s", what, error->message);
    api.errorFree(error);
    return passed ? Outcome::SILENT : Outcome::FAILED;
}

// One question to the bus itself; false without an answer in time.
bool AskBus(sessionbus::Connection& connection, const char* member, const char* name, DBusMessage** reply) {
    DBusMessage* call = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, member);
    if (call == nullptr) return false;
    if (name != nullptr) dbus_message_append_args(call, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    *reply = connection.Call(call, CALL_LIMIT_MS);
    dbus_message_unref(call);
    return *reply != nullptr;
}

constexpr const char* SERVICE_NAME = "org.freedesktop.secrets";

bool HasService(sessionbus::Connection& connection) {
    DBusMessage* reply = nullptr;
    bool there = false;
    if (AskBus(connection, "NameHasOwner", SERVICE_NAME, &reply)) {
        dbus_bool_t owned = FALSE;
        if (dbus_message_get_args(reply, nullptr, DBUS_TYPE_BOOLEAN, &owned, DBUS_TYPE_INVALID)) there = owned;
        dbus_message_unref(reply);
    }
    if (!there && AskBus(connection, "ListActivatableNames", nullptr, &reply)) {
        char** names = nullptr;
        int count = 0;
        if (dbus_message_get_args(reply, nullptr, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &names, &count,
                                  DBUS_TYPE_INVALID)) {
            for (int i = 0; i < count && !there; ++i) there = std::string(names[i]) == SERVICE_NAME;
            dbus_free_string_array(names);
        }
        dbus_message_unref(reply);
    }
    return there;
}

}  // namespace

bool IsSessionBusAvailable() {
    return sessionbus::AnnouncedAddress() != nullptr;
}

bool IsOnTheBus() {
    const char* address = sessionbus::AnnouncedAddress();
    if (address == nullptr) return false;
    sessionbus::Connection connection(address, CALL_LIMIT_MS);
    return connection.Ok() && HasService(connection);
}

Outcome Store(const std::string& service, const std::string& account, const std::string& secret) {
    const SecretLibrary* api = Library();
    if (api == nullptr) return Outcome::FAILED;
    GError* error = nullptr;
    const std::string label = service + " (" + account + ")";
    Deadline deadline(*api);
    const gboolean stored =
        api->store(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), deadline.Cancellable(), &error,
                   "service", service.c_str(), "account", account.c_str(), nullptr);
    const Outcome outcome = Settle(*api, deadline, error, "storing");
    return outcome == Outcome::DONE && !stored ? Outcome::FAILED : outcome;
}

Outcome Lookup(const std::string& service, const std::string& account, std::string& secret) {
    secret.clear();
    const SecretLibrary* api = Library();
    if (api == nullptr) return Outcome::FAILED;
    GError* error = nullptr;
    Deadline deadline(*api);
    gchar* found = api->lookup(Schema(), deadline.Cancellable(), &error, "service", service.c_str(), "account",
                               account.c_str(), nullptr);
    const Outcome outcome = Settle(*api, deadline, error, "looking up");
    if (found == nullptr) return outcome == Outcome::DONE ? Outcome::NONE : outcome;
    if (outcome == Outcome::DONE) secret = found;
    api->free(found);
    return outcome;
}

Outcome Remove(const std::string& service, const std::string& account) {
    const SecretLibrary* api = Library();
    if (api == nullptr) return Outcome::FAILED;
    GError* error = nullptr;
    Deadline deadline(*api);
    const gboolean removed = api->clear(Schema(), deadline.Cancellable(), &error, "service", service.c_str(),
                                        "account", account.c_str(), nullptr);
    const Outcome outcome = Settle(*api, deadline, error, "removing");
    return outcome == Outcome::DONE && !removed ? Outcome::NONE : outcome;
}

}  // namespace tvk::secretservice
