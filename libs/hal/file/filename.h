#pragma once
// The path type of the whole program: UTF-8 text, case-sensitive, never
// normalised. Splitting knows '/', '\' and ':' as separators; joining writes
// '/'. The disk queries and changes report through an optional Error*.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hal/file/error.h"
#include "tvl/fixed_string.h"

namespace tvk {

class Filename {
public:
    using string_type = fixed_string<260>;

    Filename() = default;
    Filename(const char* path) : m_path(path) {}
    Filename(const char* path, size_t length) : m_path(path, length) {}
    Filename(const std::string& path) : m_path(path.data(), path.size()) {}
    Filename(std::string_view path) : m_path(path.data(), path.size()) {}
    Filename(const fixed_string<16>& path) : m_path(path.data(), path.size()) {}
    Filename(const fixed_string<24>& path) : m_path(path.data(), path.size()) {}
    Filename(const fixed_string<260>& path) : m_path(path) {}
    Filename(const Filename&) = default;
    Filename(Filename&&) noexcept = default;
    Filename& operator=(const Filename&) = default;
    Filename& operator=(Filename&&) noexcept = default;
    Filename& operator=(const char* path) {
        m_path = path != nullptr ? path : "";
        return *this;
    }

    void swap(Filename& other) noexcept {
        string_type tmp(static_cast<string_type&&>(m_path));
        m_path = static_cast<string_type&&>(other.m_path);
        other.m_path = static_cast<string_type&&>(tmp);
    }

    bool operator==(const Filename& other) const { return m_path.view() == other.m_path.view(); }
    bool operator!=(const Filename& other) const { return !(*this == other); }
    bool operator==(const char* other) const { return m_path.view() == std::string_view(other ? other : ""); }
    bool operator!=(const char* other) const { return !(*this == other); }

    operator const char*() const { return m_path.c_str(); }
    operator const string_type&() const { return m_path; }
    const string_type& GetString() const { return m_path; }
    const char* c_str() const { return m_path.c_str(); }
    size_t size() const { return m_path.size(); }

    // ---- Path text and composition ----
    // The text, or a null pointer for an empty path.
    const char* GetName() const { return m_path.empty() ? nullptr : m_path.c_str(); }
    void GetName(std::string& out) const { out.assign(m_path.data(), m_path.size()); }
    bool IsEmpty() const { return m_path.empty(); }
    // The last character is '/' or '\' (asked of non-empty paths only).
    bool hasTrailingSlash() const;

    // Joining: the part alone when this path is empty, else this path, a '/'
    // unless it already ends in '/' or '\', and the part.
    Filename operator/(const char* part) const;
    Filename operator/(const std::string& part) const;
    Filename operator/(const fixed_string<64>& part) const;
    Filename operator/(const Filename& part) const;
    Filename operator/(const wchar_t* part) const;
    Filename operator/(const std::wstring& part) const;
    Filename& operator/=(const char* part);
    Filename& operator/=(const std::string& part);
    Filename& operator/=(const fixed_string<64>& part);
    Filename& operator/=(const Filename& part);
    Filename& operator/=(const wchar_t* part);
    Filename& operator/=(const std::wstring& part);

    // Plain concatenation (suffixes, extensions, instance numbers).
    Filename operator+(const char* text) const;
    Filename operator+(const std::string& text) const;
    Filename operator+(const Filename& text) const;
    Filename& operator+=(const char* text);
    Filename& operator+=(const std::string& text);
    Filename& operator+=(const Filename& text);

    // The text after the last separator (all of it when there is none).
    Filename GetFile() const;
    static std::string_view GetFile(const char* path, size_t length);
    // The text before the last separator, not looking at the first character;
    // empty when there is none: "a/b/c" -> "a/b", "a/b/" -> "a/b", "/x" -> "".
    Filename GetParentPath() const;
    // Control characters and "*/:<>?\| become '-'.
    static fixed_string<260> SanitiseFileName(const fixed_string<260>& name);

    // ---- Queries on the disk ----
    // Readable and writable, or there but refusing access or read-only.
    bool Exists() const;
    bool IsDirectory() const;
    bool IsFile() const;
    // Seconds since the epoch; 0 when the path cannot be examined.
    int64_t GetLastModified() const;
    // Bytes; 0 when the path cannot be examined.
    uint64_t GetFileSize() const;
    bool IsDirectoryEmpty() const;
    // This path joined with every entry name, not recursive; empty when the
    // directory cannot be opened.
    std::vector<Filename> GetAllFiles() const;
    // Sum of the entry sizes below this directory, subdirectories included.
    // False (with the error) when this directory or one below it could not be
    // opened; size then holds what could be counted.
    bool GetFolderSize(uint64_t& size, Error* err = nullptr) const;
    bool IsSameFilesystem(const Filename& other) const;

    // ---- Changes on the disk ----
    bool CreateDirectories(Error* err = nullptr) const;
    bool CreateFolderForEveryone(Error* err = nullptr) const;
    bool RemoveFile(Error* err = nullptr) const;
    bool RemoveEmptyDirectory(Error* err = nullptr) const;
    bool RemoveDirectoryContents(Error* err = nullptr) const;
    bool Remove(Error* err = nullptr) const;
    bool Rename(const Filename& to, Error* err = nullptr) const;
    bool Copy(const Filename& to, bool overwrite, Error* err = nullptr) const;
    // There is no backup attribute on this platform; always succeeds.
    bool ExcludeFromBackup() const;

    static void SetErrorCode(int code, Error* err) {
        if (err != nullptr) err->SetCode(code);
    }

private:
    void Join(const char* part, size_t length);

    string_type m_path;
};

inline void swap(Filename& a, Filename& b) noexcept { a.swap(b); }

}  // namespace tvk
