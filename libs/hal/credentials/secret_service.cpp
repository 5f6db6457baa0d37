#include "hal/credentials/secret_service.h"

#include <dlfcn.h>
#include <libsecret/secret.h>

#include <cstdlib>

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

// Logs the service's failure (its message names no secret) and frees it.
bool Failed(const SecretLibrary& api, GError* error, const char* what) {
    if (error == nullptr) return false;
    LOG_WARN("Secret service: %s failed: %s", what, error->message);
    api.errorFree(error);
    return true;
}

}  // namespace

bool IsSessionBusAvailable() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address != nullptr && *address != '\0';
}

bool Store(const std::string& service, const std::string& account, const std::string& secret) {
    const SecretLibrary* api = Library();
    if (api == nullptr) return false;
    GError* error = nullptr;
    const std::string label = service + " (" + account + ")";
    const gboolean stored = api->store(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
                                       &error, "service", service.c_str(), "account", account.c_str(), nullptr);
    return !Failed(*api, error, "storing") && stored;
}

bool Lookup(const std::string& service, const std::string& account, std::string& secret) {
    secret.clear();
    const SecretLibrary* api = Library();
    if (api == nullptr) return false;
    GError* error = nullptr;
    gchar* found =
        api->lookup(Schema(), nullptr, &error, "service", service.c_str(), "account", account.c_str(), nullptr);
    if (Failed(*api, error, "looking up") || found == nullptr) return false;
    secret = found;
    api->free(found);
    return true;
}

bool Remove(const std::string& service, const std::string& account) {
    const SecretLibrary* api = Library();
    if (api == nullptr) return false;
    GError* error = nullptr;
    const gboolean removed =
        api->clear(Schema(), nullptr, &error, "service", service.c_str(), "account", account.c_str(), nullptr);
    return !Failed(*api, error, "removing") && removed;
}

}  // namespace tvk::secretservice
