// The ambient-occlusion settings' JSON object: any parsed document gives a
// record, and what the record writes reads back as the same record.
#include "fuzz_registry.h"
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "graphics/marrow7/lighting/ambientocclusion/ssao_params.h"
#include "hal/http/json_response.h"

using tvk::graphics::SSAOParams;

namespace {

// Parses the input as JSON, builds a settings record from it, writes that record out and builds a
// second one from the result. The two records are then compared field by field. Floats go through
// a comparison that counts two NaNs as equal, since a plain == would fail a NaN that was kept
// correctly.
bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

TVK_FUZZ_TARGET(ssao_params) {
    const char* text = reinterpret_cast<const char*>(data);
    Json::Value value;
    std::string errors;
    if (!tvk::http::ParseJSONText(text, text + size, value, errors)) return 0;
    const SSAOParams params = SSAOParams::FromJSON(value);
    // The step count must stay at its default whatever the document says, so it needs no
    // comparison after the round trip.
    FUZZ_CHECK(params.m_stepCount == SSAOParams().m_stepCount);
    // The second read is compared with the first record, not with the input document, so a missing
    // or odd field matters only through the value the first read gave it.
    const SSAOParams again = SSAOParams::FromJSON(params.ToJSON());
    FUZZ_CHECK(Same(again.m_radius, params.m_radius));
    FUZZ_CHECK(Same(again.m_bias, params.m_bias));
    FUZZ_CHECK(Same(again.m_detailAO, params.m_detailAO));
    FUZZ_CHECK(Same(again.m_coarseAO, params.m_coarseAO));
    FUZZ_CHECK(Same(again.m_powerExponent, params.m_powerExponent));
    FUZZ_CHECK(Same(again.m_alchemyProjectionFactor, params.m_alchemyProjectionFactor));
    FUZZ_CHECK(Same(again.m_alchemyRadius, params.m_alchemyRadius));
    FUZZ_CHECK(Same(again.m_alchemyBias, params.m_alchemyBias));
    FUZZ_CHECK(Same(again.m_alchemySigma, params.m_alchemySigma));
    FUZZ_CHECK(again.m_blurEnabled == params.m_blurEnabled);
    FUZZ_CHECK(Same(again.m_blurSharpness, params.m_blurSharpness));
    return 0;
}
