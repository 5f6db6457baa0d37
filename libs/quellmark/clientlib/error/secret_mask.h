#pragma once
// Masks what in an error-report text could be a secret before the text
// leaves the machine: the value after a key that names a credential
// ("password=...", "token: ...", "\"auth\":\"...\""), the word after
// "Bearer", the query and fragment of any web address, JSON web tokens and
// long opaque runs of letters and digits. Everything else is kept.
#include <string>
#include <string_view>

namespace tvk::quellmark {

inline constexpr const char* SECRET_MASK = "***";
// Runs of at least this many letters, digits, "-" and "_", holding both
// letters and digits, read as keys or tokens.
inline constexpr size_t OPAQUE_RUN_LENGTH = 32;

std::string MaskSecrets(std::string_view text);
// Whether a key or option name (leading "-" ignored, any case) names a
// credential, e.g. "-clienttoken", "sessionId", "password".
bool IsSecretName(std::string_view name);

}  // namespace tvk::quellmark
