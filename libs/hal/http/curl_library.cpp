/*
 * Binds libcurl at run time: the first OpenCurl call loads the shared object, fills one table of
 * function pointers and runs libcurl's global set-up. Later calls get the same table, or the same
 * nullptr, because the outcome is kept for the life of the process. Callers reach libcurl through
 * that table alone and must check the pointer before using it.
 */
#include "hal/http/curl_library.h"

#include <dlfcn.h>

#include "hal/platform/shared_library.h"
#include "logger/logger.h"

#ifndef TVK_CURL_LIBRARY
// The build can define another name. Without a slash in it, dlopen searches the loader's usual
// library paths.
#define TVK_CURL_LIBRARY "libcurl.so.4"
#endif

namespace tvk::http {

namespace {

bool Open(CurlLibrary& api) {
    // RTLD_NOW resolves the library's function references here, so an unresolved one fails this
    // call instead of ending the process in the middle of a transfer.
    void* handle = dlopen(TVK_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        LOG_ERROR("libcurl could not be opened: %s", dlerror());
        return false;
    }
    // Every name is looked up (and each missing one logged) before failing.
    bool all = true;
    // Find stands left of && so that it still runs once all is false; with the operands swapped,
    // the first missing name would skip the rest.
    all = sharedlibrary::Find(handle, "libcurl", "curl_global_init", api.global_init) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_global_cleanup", api.global_cleanup) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_easy_init", api.easy_init) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_easy_setopt", api.easy_setopt) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_easy_perform", api.easy_perform) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_easy_getinfo", api.easy_getinfo) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_easy_cleanup", api.easy_cleanup) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_easy_strerror", api.easy_strerror) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_slist_append", api.slist_append) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_slist_free_all", api.slist_free_all) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_url", api.url) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_url_set", api.url_set) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_url_get", api.url_get) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_url_cleanup", api.url_cleanup) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_free", api.free) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_multi_init", api.multi_init) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_multi_add_handle", api.multi_add_handle) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_multi_remove_handle", api.multi_remove_handle) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_multi_perform", api.multi_perform) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_multi_poll", api.multi_poll) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_multi_wakeup", api.multi_wakeup) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_multi_info_read", api.multi_info_read) && all;
    all = sharedlibrary::Find(handle, "libcurl", "curl_multi_cleanup", api.multi_cleanup) && all;
    // The handle stays open for the process's life: handles and strings the
    // library made may outlive any owner here.
    if (!all) return false;
    // Once, before any transfer, as the library asks of a process that
    // starts threads.
    const CURLcode set = api.global_init(CURL_GLOBAL_ALL);
    if (set != CURLE_OK) {
        // The table is full by now, but OpenCurl still hands out nullptr, so nobody calls into a
        // library whose set-up failed.
        LOG_ERROR("libcurl could not be set up (%d)", static_cast<int>(set));
        return false;
    }
    return true;
}

}  // namespace

const CurlLibrary* OpenCurl() {
    // The language runs a static local's initialiser once, with other threads waiting for it. The
    // table is written only during that run and is read without a lock afterwards. A failure is
    // kept too: no later call tries again.
    static CurlLibrary api;
    static const bool opened = Open(api);
    return opened ? &api : nullptr;
}

}  // namespace tvk::http
