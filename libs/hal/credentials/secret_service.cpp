#include "hal/credentials/secret_service.h"

#include <libsecret/secret.h>

#include <cstdlib>

#include "logger/logger.h"

namespace tvk::secretservice {

namespace {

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
bool Failed(GError* error, const char* what) {
    if (error == nullptr) return false;
    LOG_WARN("Secret service: %s failed: %s", what, error->message);
    g_error_free(error);
    return true;
}

}  // namespace

bool IsSessionBusAvailable() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address != nullptr && *address != '\0';
}

bool Store(const std::string& service, const std::string& account, const std::string& secret) {
    GError* error = nullptr;
    const std::string label = service + " (" + account + ")";
    const gboolean stored =
        secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
                                   &error, "service", service.c_str(), "account", account.c_str(), nullptr);
    return !Failed(error, "storing") && stored;
}

bool Lookup(const std::string& service, const std::string& account, std::string& secret) {
    secret.clear();
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "service", service.c_str(), "account",
                                               account.c_str(), nullptr);
    if (Failed(error, "looking up") || found == nullptr) return false;
    secret = found;
    secret_password_free(found);
    return true;
}

bool Remove(const std::string& service, const std::string& account) {
    GError* error = nullptr;
    const gboolean removed = secret_password_clear_sync(Schema(), nullptr, &error, "service", service.c_str(),
                                                        "account", account.c_str(), nullptr);
    return !Failed(error, "removing") && removed;
}

}  // namespace tvk::secretservice
