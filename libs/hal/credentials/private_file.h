#pragma once
// Files that hold what only the user may read: written whole, with mode 0600
// from the moment they exist, through a temporary file renamed over the old
// one so that a reader never sees half a file.
#include <string>

#include "hal/file/error.h"
#include "hal/file/filename.h"

namespace tvk {

// Replaces the file's contents with text; a file that existed with a wider
// mode ends with 0600 too. A private file of this user that already holds
// exactly text is left as it is. False with the system's error on failure,
// the old file then unchanged.
bool WritePrivateFile(const Filename& path, const std::string& text, Error* err = nullptr);
// The whole file; false (out empty) when it cannot be read.
bool ReadWholeFile(const Filename& path, std::string& out, Error* err = nullptr);

}  // namespace tvk
