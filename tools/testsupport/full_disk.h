#pragma once
// A file system of its own at a folder, a tmpfs of the given size (256 KiB
// unless said), that a file fills: a full disk that a test frees again. Only
// root may mount one; a test without it skips with that reason. A read-only
// one (`readOnly`) is a disk that refuses every write whatever the caller's
// rights, as root's writes pass mode bits.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace tvk::test {

class FullDisk {
public:
    explicit FullDisk(const std::string& at, const char* size = "256k", bool readOnly = false) : m_at(at) {
        ::mkdir(at.c_str(), 0755);
        const std::string options = std::string("size=") + size;
        m_mounted = ::mount("tmpfs", at.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) == 0;
    }
    ~FullDisk() {
        if (m_mounted) ::umount2(m_at.c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    bool Mounted() const { return m_mounted; }
    // Fills what is left with one file.
    bool Fill() const {
        const int fd = ::open(Filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return false;
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
        return true;
    }
    void Free() const { std::remove(Filler().c_str()); }
    // The same disk with room, what is on it kept ("64m").
    bool Grow(const char* size) const {
        const std::string options = std::string("size=") + size;
        return m_mounted && ::mount(nullptr, m_at.c_str(), nullptr, MS_REMOUNT, options.c_str()) == 0;
    }
    const std::string& Path() const { return m_at; }

private:
    std::string Filler() const { return m_at + "/filler"; }
    std::string m_at;
    bool m_mounted = false;
};

}  // namespace tvk::test
