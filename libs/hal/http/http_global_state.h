#pragma once
// libcurl opened and set up process-wide before the owner starts its
// threads. Optional: the first request opens and sets it up when nobody
// did; once set up it stays so for the process's life.
#include "hal/http/curl_library.h"

namespace tvk::http {

class HTTPGlobalState {
public:
    HTTPGlobalState() { OpenCurl(); }
    HTTPGlobalState(const HTTPGlobalState&) = delete;
    HTTPGlobalState& operator=(const HTTPGlobalState&) = delete;
};

}  // namespace tvk::http
