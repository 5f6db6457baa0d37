/*
 * Converts the settings to and from JSON through one table of key names and member pointers,
 * walked in both directions, so a float added to the table is written and read alike. The blur
 * switch, a bool, is handled beside the table.
 */
#include "graphics/marrow7/lighting/ambientocclusion/ssao_params.h"

#include <string>

namespace tvk::graphics {

namespace {

struct FloatKey {
    const char* name;
    float SSAOParams::*member;
};

// The stored spelling of the projection factor's key is kept as it is.
constexpr FloatKey FLOAT_KEYS[] = {
    {"radius", &SSAOParams::m_radius},
    {"bias", &SSAOParams::m_bias},
    {"detailAO", &SSAOParams::m_detailAO},
    {"coarseAO", &SSAOParams::m_coarseAO},
    {"powerExponent", &SSAOParams::m_powerExponent},
    {"alcemyProjectionFactor", &SSAOParams::m_alchemyProjectionFactor},
    {"alchemyRadius", &SSAOParams::m_alchemyRadius},
    {"alchemyBias", &SSAOParams::m_alchemyBias},
    {"alchemySigma", &SSAOParams::m_alchemySigma},
    {"blurSharpness", &SSAOParams::m_blurSharpness},
};
constexpr const char* BLUR_ENABLED_KEY = "blurEnabled";

// Gives null for an absent key, and takes an object only, which is why FromJSON tests isObject
// first.
const Json::Value* Member(const Json::Value& object, const char* key) {
    return object.find(key, key + std::char_traits<char>::length(key));
}

}  // namespace

Json::Value SSAOParams::ToJSON() const {
    Json::Value object(Json::objectValue);
    for (const FloatKey& key : FLOAT_KEYS) object[key.name] = double(this->*key.member);
    object[BLUR_ENABLED_KEY] = m_blurEnabled;
    return object;
}

SSAOParams SSAOParams::FromJSON(const Json::Value& value) {
    SSAOParams params;
    if (!value.isObject()) return params;
    for (const FloatKey& key : FLOAT_KEYS) {
        const Json::Value* member = Member(value, key.name);
        // An integer counts as numeric, so 3 is read as 3.0f, while the string "3" leaves the
        // default standing.
        if (member != nullptr && member->isNumeric()) params.*key.member = member->asFloat();
    }
    const Json::Value* blur = Member(value, BLUR_ENABLED_KEY);
    if (blur != nullptr && blur->isBool()) params.m_blurEnabled = blur->asBool();
    return params;
}

}  // namespace tvk::graphics
