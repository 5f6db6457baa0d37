#pragma once
// A file's contents replaced whole: the bytes are written to a file beside it
// (its name and ".tmp"), forced to the disk, and renamed over it, so that a
// reader, a crash or a full disk leaves the old file or the new one, never a
// part of either.
#include <string_view>

#include "hal/file/error.h"
#include "hal/file/filename.h"

namespace tvk {

// The replacement keeps the permission bits of the file it replaces; a new
// file gets those a created one would (`GetFilePermissionMode`, less the
// umask).
inline constexpr int REPLACE_KEEPS_MODE = -1;

// False with the system's reason when any step fails (no room: ENOSPC); the
// old file is then as it was and the file beside it removed. A mode other
// than REPLACE_KEEPS_MODE is the new file's, whatever the old one had.
bool ReplaceFile(const Filename& path, std::string_view bytes, Error* err = nullptr, int mode = REPLACE_KEEPS_MODE);

}  // namespace tvk
