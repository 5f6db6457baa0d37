#pragma once
// Test support: the client's folders (its root storage, preference and
// account files) in a temporary folder of the test's own, for as long as this
// object lives; the home the client had before comes back after it.
#include <string>

#include "file_test_folder.h"
#include "hal/file/filename.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::test {

class ClientHome {
public:
    ClientHome() : m_saved(quellmark::VovoVodur3Cache::m_homeDirectory) {
        quellmark::VovoVodur3Cache::m_homeDirectory = Filename(m_folder.Path() + "/");
    }
    ~ClientHome() { quellmark::VovoVodur3Cache::m_homeDirectory = m_saved; }
    ClientHome(const ClientHome&) = delete;
    ClientHome& operator=(const ClientHome&) = delete;

    const std::string& Path() const { return m_folder.Path(); }
    std::string operator/(const std::string& part) const { return m_folder / part; }

private:
    TempFolder m_folder;
    Filename m_saved;
};

}  // namespace tvk::test
