#pragma once
// libcurl's process-wide set-up for the lifetime of the object. Optional: the
// first request sets libcurl up implicitly when none exists.
#include <curl/curl.h>

namespace tvk::http {

class HTTPGlobalState {
public:
    HTTPGlobalState() { curl_global_init(CURL_GLOBAL_ALL); }
    ~HTTPGlobalState() { curl_global_cleanup(); }
    HTTPGlobalState(const HTTPGlobalState&) = delete;
    HTTPGlobalState& operator=(const HTTPGlobalState&) = delete;
};

}  // namespace tvk::http
