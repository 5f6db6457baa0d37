#pragma once
// The vertex stage every post-process program shares, and the highlight
// composite with them: the full-screen quad's position as it is and its
// texture coordinate handed on to the pixel stage as vTexCoord.
#include <string>

namespace tvk::postprocess {

class PostProcessVS {
public:
    // The device's vertex header (positions at high precision, the rest at
    // medium), then attributes aPos and aTexCoord.
    static std::string BuildVSFragment();
};

}  // namespace tvk::postprocess
