#pragma once
// libcurl, opened at the first request instead of with the program. With it
// come some thirty libraries (TLS, Kerberos, LDAP, SSH, ...) that the
// loader would otherwise map, relocate and initialise before main, and that
// every symbol look-up of the OpenGL driver would walk while the first
// window opens. It is opened in a scope of its own (RTLD_LOCAL), so nothing
// loaded later resolves against it.
#include <curl/curl.h>

namespace tvk::http {

// The entry points the client calls, each named as libcurl's without its
// "curl_" prefix.
struct CurlLibrary {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_global_cleanup) global_cleanup = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_free) free = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
};

// Opens libcurl once (any thread; later calls wait for the first) and sets
// it up process-wide; nullptr, logged once, when it or one of its entry
// points is missing.
const CurlLibrary* OpenCurl();

}  // namespace tvk::http
