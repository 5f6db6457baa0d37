/*
 * Converts a whole settings preset to a JSON tree and back, with a serializer and a deserializer
 * for each type a preset contains. The configuration's pair at the end drives the others, and
 * calls nest through JsonSerialize and JsonDeserialize down to bool, int32_t and float. Writing
 * builds objects under fixed keys; reading looks up the same keys, so the two halves of a pair
 * have to change together. Reading reports no errors: a value that is missing or of the wrong kind
 * turns into zero, false, an empty map or the type's defaults, depending on the helper that
 * fetched it. The only shared state is one constant null value that stands for absent members.
 */
#include "quellclient/debug/heptar_preset_json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "tvl/string/utf8_repair.h"

namespace tvk::quellmark {

namespace {

// Indexing a JsonCpp value that is not an object aborts, so every member is
// looked up through here: anything but an object has no members.
const Json::Value& Member(const Json::Value& json, const char* key) {
    // Static because callers get a reference: the null has to outlive the call.
    static const Json::Value s_null;
    if (!json.isObject()) return s_null;
    // The const find leaves the document as it was, where the non-const operator[] would insert a
    // null under a missing key. The returned reference points into json, so it is valid only as
    // long as that document is.
    const Json::Value* found = json.find(key, key + std::char_traits<char>::length(key));
    return found != nullptr ? *found : s_null;
}

// Fetches a member by value and hands even a missing one to T's deserializer, as JSON null. The
// result is then whatever that deserializer makes of null: 0 for a number, false for a bool, (0,
// 0, 0) for a vector. Use ReadObject where the type's own defaults should survive instead.
template <typename T>
T Read(const Json::Value& json, const char* key) {
    T value{};
    JsonDeserialize(Member(json, key), value);
    return value;
}

// A parameter object of the wrong kind reads as the type's defaults, the same
// as a missing one.
template <typename T>
T ReadObject(const Json::Value& json, const char* key) {
    // Starts from T's own defaults, which are kept only when the deserializer below is not called.
    T value;
    const Json::Value& member = Member(json, key);
    // The fallback covers the object as a whole, not its members. With no "ssao" at all the
    // SSAOParams defaults stay, but {"radius": 2} sets the radius to 2 and the bias, like the
    // other absent members, to 0 or false.
    if (member.isObject()) JsonDeserialize(member, value);
    return value;
}

}  // namespace

Json::Value JsonSerializer<bool>::Serialize(const bool& value) { return Json::Value(value); }

// The convertibility test comes first because asBool fails hard on a string, array or object. The
// number 1 reads as true, while the string "true" reads as false.
void JsonDeserializer<bool>::Deserialize(const Json::Value& json, bool& value) {
    value = json.isConvertibleTo(Json::booleanValue) ? json.asBool() : false;
}

Json::Value JsonSerializer<int32_t>::Serialize(const int32_t& value) { return Json::Value(static_cast<Json::Int>(value)); }

// Only values that fit an int get as far as asInt, which fails on the rest. So 2.7 is cut to 2,
// while 3000000000 and the string "4" both read as 0.
void JsonDeserializer<int32_t>::Deserialize(const Json::Value& json, int32_t& value) {
    value = json.isConvertibleTo(Json::intValue) ? static_cast<int32_t>(json.asInt()) : 0;
}

Json::Value JsonSerializer<float>::Serialize(const float& value) { return Json::Value(static_cast<double>(value)); }

void JsonDeserializer<float>::Deserialize(const Json::Value& json, float& value) {
    // A number a float cannot hold (a hand-edited 1e107) reads as 0, as a
    // value that is no number does: converted it would be infinite, which
    // the file's writer can only write as a number its reader refuses, so
    // a preset saved from it would never load again.
    const double number = json.isConvertibleTo(Json::realValue) ? json.asDouble() : 0.0;
    // The range is tested on the double, before the cast, since converting a double outside
    // float's range is undefined in C++. The largest float is about 3.4e38, so -3e38 is kept and
    // -4e38 reads as 0.
    value = std::isfinite(number) && std::fabs(number) <= double(std::numeric_limits<float>::max())
                ? static_cast<float>(number)
                : 0.0f;
}

Json::Value JsonSerializer<math::Vector3T<float>>::Serialize(const math::Vector3T<float>& value) {
    Json::Value json(Json::objectValue);
    json["x"] = JsonSerialize(value.x);
    json["y"] = JsonSerialize(value.y);
    json["z"] = JsonSerialize(value.z);
    return json;
}

// Components are found by name, so a vector written as the array [1, 2, 3] has no members and
// reads as (0, 0, 0). A single missing component reads as 0 and leaves the others alone.
void JsonDeserializer<math::Vector3T<float>>::Deserialize(const Json::Value& json, math::Vector3T<float>& value) {
    value = {Read<float>(json, "x"), Read<float>(json, "y"), Read<float>(json, "z")};
}

Json::Value JsonSerializer<EffectToggleMap>::Serialize(const EffectToggleMap& value) {
    // Created as an object so that an empty map is written as {} and not as null.
    Json::Value json(Json::objectValue);
    for (const auto& [name, on] : value) json[name] = JsonSerialize(on);
    return json;
}

void JsonDeserializer<EffectToggleMap>::Deserialize(const Json::Value& json,
                                                                EffectToggleMap& value) {
    // Cleared before the kind check, so the result holds nothing but the names in the file. A
    // missing or malformed "effects" leaves an empty map, not the entries the caller passed in.
    value.clear();
    if (!json.isObject()) return;
    for (auto it = json.begin(); it != json.end(); ++it) {
        bool on = false;
        JsonDeserialize(*it, on);
        // The name kept is the one the file will hold: the writer escapes a
        // byte that is not UTF-8 as U+FFFD and ends a name at a zero (an
        // escaped \u0000 in the file), so such a name would read back as
        // another one, or two names as one.
        std::string name = it.name();
        // Without a zero byte find returns npos, and min keeps the full length. For "SSAO", a zero
        // and "x", the size is 6 and find gives 4, so "SSAO" remains.
        name.resize(std::min(name.size(), name.find('\0')));
        // Names that become equal after the cut and the repair share one entry, and the one
        // visited last decides its value.
        value[stringtools::ReplaceInvalidUTF8(name)] = on;
    }
}

Json::Value JsonSerializer<DistanceFogParams>::Serialize(const DistanceFogParams& value) {
    Json::Value json(Json::objectValue);
    json["enabled"] = JsonSerialize(value.m_enabled);
    json["intensity"] = JsonSerialize(value.m_intensity);
    json["startDistance"] = JsonSerialize(value.m_startDistance);
    return json;
}

void JsonDeserializer<DistanceFogParams>::Deserialize(const Json::Value& json, DistanceFogParams& value) {
    value.m_enabled = Read<bool>(json, "enabled");
    value.m_intensity = Read<float>(json, "intensity");
    value.m_startDistance = Read<float>(json, "startDistance");
}

Json::Value JsonSerializer<tvk::graphics::SimpleScatteringParams>::Serialize(
    const tvk::graphics::SimpleScatteringParams& value) {
    Json::Value json(Json::objectValue);
    json["inscatteringAmount"] = JsonSerialize(value.m_inscatteringAmount);
    json["outscatteringAmount"] = JsonSerialize(value.m_outscatteringAmount);
    json["scatteringTint"] = JsonSerialize(value.m_scatteringTintColour);
    // The next four keys unpack one four-component vector: x is the density, y the start distance,
    // z the object falloff and w the horizon falloff. The reader has to fill the components in the
    // same order.
    json["scatteringDensity"] = JsonSerialize(value.m_parameters.x);
    json["startDistance"] = JsonSerialize(value.m_parameters.y);
    json["objectFalloff"] = JsonSerialize(value.m_parameters.z);
    json["horizonFalloff"] = JsonSerialize(value.m_parameters.w);
    return json;
}

void JsonDeserializer<tvk::graphics::SimpleScatteringParams>::Deserialize(
    const Json::Value& json, tvk::graphics::SimpleScatteringParams& value) {
    value.m_inscatteringAmount = Read<math::Vector3T<float>>(json, "inscatteringAmount");
    value.m_outscatteringAmount = Read<math::Vector3T<float>>(json, "outscatteringAmount");
    value.m_scatteringTintColour = Read<math::Vector3T<float>>(json, "scatteringTint");
    value.m_parameters.x = Read<float>(json, "scatteringDensity");
    value.m_parameters.y = Read<float>(json, "startDistance");
    value.m_parameters.z = Read<float>(json, "objectFalloff");
    value.m_parameters.w = Read<float>(json, "horizonFalloff");
}

Json::Value JsonSerializer<tvk::graphics::SSAOParams>::Serialize(const tvk::graphics::SSAOParams& value) {
    Json::Value json(Json::objectValue);
    json["radius"] = JsonSerialize(value.m_radius);
    json["bias"] = JsonSerialize(value.m_bias);
    json["detailAO"] = JsonSerialize(value.m_detailAO);
    json["coarseAO"] = JsonSerialize(value.m_coarseAO);
    json["powerExponent"] = JsonSerialize(value.m_powerExponent);
    // The key's spelling is part of the file format.
    json["alcemyProjectionFactor"] = JsonSerialize(value.m_alchemyProjectionFactor);
    json["alchemyRadius"] = JsonSerialize(value.m_alchemyRadius);
    json["alchemyBias"] = JsonSerialize(value.m_alchemyBias);
    json["alchemySigma"] = JsonSerialize(value.m_alchemySigma);
    json["blurEnabled"] = JsonSerialize(value.m_blurEnabled);
    json["blurSharpness"] = JsonSerialize(value.m_blurSharpness);
    return json;
}

// Assigns each field it knows, whatever value held before, so an absent key overwrites a default
// with 0 or false.
void JsonDeserializer<tvk::graphics::SSAOParams>::Deserialize(const Json::Value& json,
                                                              tvk::graphics::SSAOParams& value) {
    value.m_radius = Read<float>(json, "radius");
    value.m_bias = Read<float>(json, "bias");
    value.m_detailAO = Read<float>(json, "detailAO");
    value.m_coarseAO = Read<float>(json, "coarseAO");
    value.m_powerExponent = Read<float>(json, "powerExponent");
    // Must match the writer's spelling letter for letter. Changed here alone, the lookup would
    // miss and the factor would read as 0 from files that do contain it.
    value.m_alchemyProjectionFactor = Read<float>(json, "alcemyProjectionFactor");
    value.m_alchemyRadius = Read<float>(json, "alchemyRadius");
    value.m_alchemyBias = Read<float>(json, "alchemyBias");
    value.m_alchemySigma = Read<float>(json, "alchemySigma");
    value.m_blurEnabled = Read<bool>(json, "blurEnabled");
    value.m_blurSharpness = Read<float>(json, "blurSharpness");
}

// Files store 1 for HBAO and 0 for anything else; only the two modes the
// settings window offers survive a round trip.
Json::Value JsonSerializer<tvk::graphics::SSAOPass::Mode>::Serialize(const tvk::graphics::SSAOPass::Mode& value) {
    // The stored 1 and 0 are the file's own codes, not the enumerators' numbers, so renumbering
    // the enum would not change what a file means.
    return JsonSerialize<int32_t>(value == tvk::graphics::SSAOPass::MODE_HBAO ? 1 : 0);
}

void JsonDeserializer<tvk::graphics::SSAOPass::Mode>::Deserialize(const Json::Value& json,
                                                                  tvk::graphics::SSAOPass::Mode& value) {
    // A missing or non-numeric mode stays 0 and so selects Alchemy, as does any number other than
    // 1.
    int32_t stored = 0;
    JsonDeserialize(json, stored);
    value = stored == 1 ? tvk::graphics::SSAOPass::MODE_HBAO : tvk::graphics::SSAOPass::MODE_ALCHEMY;
}

Json::Value JsonSerializer<tvk::graphics::GraphicsQuality>::Serialize(const tvk::graphics::GraphicsQuality& value) {
    Json::Value json(Json::objectValue);
    // The number sits inside an object of its own, as in "shadowQuality": {"quality": 1}. A bare
    // "shadowQuality": 1 has no members to look up and reads as Low.
    json["quality"] = JsonSerialize<int32_t>(value);
    return json;
}

// The quality indexes the window's list of names, so a number outside Low to
// Ultra reads as Low, the same as a missing one.
void JsonDeserializer<tvk::graphics::GraphicsQuality>::Deserialize(const Json::Value& json,
                                                                   tvk::graphics::GraphicsQuality& value) {
    const int32_t stored = Read<int32_t>(json, "quality");
    // Checked as an integer before the cast, so no value outside the range ever becomes a
    // GraphicsQuality. The test relies on the qualities between Low and Ultra being numbered
    // without gaps.
    const bool known = stored >= tvk::graphics::GRAPHICS_QUALITY_LOW && stored <= tvk::graphics::GRAPHICS_QUALITY_ULTRA;
    value = known ? static_cast<tvk::graphics::GraphicsQuality>(stored) : tvk::graphics::GRAPHICS_QUALITY_LOW;
}

// The sun direction is not written, since the reader's setters derive it again from elevation and
// angle.
Json::Value JsonSerializer<tvk::graphics::SunlightOptions>::Serialize(const tvk::graphics::SunlightOptions& value) {
    Json::Value json(Json::objectValue);
    json["sunColour"] = JsonSerialize(value.m_sunColour);
    json["sunElevation"] = JsonSerialize(value.m_sunElevation);
    json["sunAngle"] = JsonSerialize(value.m_sunAngle);
    json["sunIntensity"] = JsonSerialize(value.m_sunIntensity);
    json["ambientColour"] = JsonSerialize(value.m_ambientColour);
    json["ambientIntensity"] = JsonSerialize(value.m_ambientIntensity);
    json["shadowStrength"] = JsonSerialize(value.m_shadowStrength);
    json["shadowQuality"] = JsonSerialize(value.m_shadowQuality);
    return json;
}

// Through the setters, so the sun direction follows the stored elevation and
// angle.
void JsonDeserializer<tvk::graphics::SunlightOptions>::Deserialize(const Json::Value& json,
                                                                   tvk::graphics::SunlightOptions& value) {
    const math::Vector3T<float> sun = Read<math::Vector3T<float>>(json, "sunColour");
    value.SetSunColour(sun.x, sun.y, sun.z);
    value.SetSunElevation(Read<float>(json, "sunElevation"));
    value.SetSunAngle(Read<float>(json, "sunAngle"));
    value.SetSunIntensity(Read<float>(json, "sunIntensity"));
    const math::Vector3T<float> ambient = Read<math::Vector3T<float>>(json, "ambientColour");
    value.SetAmbientColour(ambient.x, ambient.y, ambient.z);
    value.SetAmbientIntensity(Read<float>(json, "ambientIntensity"));
    value.SetShadowStrength(Read<float>(json, "shadowStrength"));
    // Inside a present sunlight object, a missing quality gives Low and not the default of
    // SunlightOptions; that default survives only when the whole object is absent.
    value.SetShadowQuality(Read<tvk::graphics::GraphicsQuality>(json, "shadowQuality"));
}

Json::Value JsonSerializer<TonemappingParams>::Serialize(const TonemappingParams& value) {
    Json::Value json(Json::objectValue);
    json["enabled"] = JsonSerialize(value.m_enabled);
    json["exposureKey"] = JsonSerialize(value.m_exposureKey);
    json["minBlackLum"] = JsonSerialize(value.m_minBlackLum);
    json["maxWhiteLum"] = JsonSerialize(value.m_maxWhiteLum);
    return json;
}

// An empty object switches tone mapping off and zeroes its three numbers, whereas a preset without
// "tonemapping" never gets here and keeps the defaults of TonemappingParams.
void JsonDeserializer<TonemappingParams>::Deserialize(const Json::Value& json, TonemappingParams& value) {
    value.m_enabled = Read<bool>(json, "enabled");
    value.m_exposureKey = Read<float>(json, "exposureKey");
    value.m_minBlackLum = Read<float>(json, "minBlackLum");
    value.m_maxWhiteLum = Read<float>(json, "maxWhiteLum");
}

Json::Value JsonSerializer<tvk::graphics::VolumetricScatteringParams>::Serialize(
    const tvk::graphics::VolumetricScatteringParams& value) {
    Json::Value json(Json::objectValue);
    json["density"] = JsonSerialize(value.m_density);
    // A single number here, although the light scattering object stores a vector under the same
    // key. The two formats are not interchangeable.
    json["inscatteringAmount"] = JsonSerialize(value.m_inScatteringAmount);
    json["outscatteringAmount"] = JsonSerialize(value.m_outScatteringAmount);
    json["skyboxDensityMultiplier"] = JsonSerialize(value.m_skyBoxDensityMultiplier);
    json["exaggerationFactor"] = JsonSerialize(value.m_shadowExaggerationFactor);
    json["g"] = JsonSerialize(value.m_scatteringDirectionG);
    json["skyG"] = JsonSerialize(value.m_skyScatteringDirectionG);
    // Some keys differ from their fields: this one holds m_edgeSharpness, and "exaggerationFactor"
    // holds m_shadowExaggerationFactor. Search for both names when changing either.
    json["bilateralBlurDepthFalloff"] = JsonSerialize(value.m_edgeSharpness);
    json["litFogColour"] = JsonSerialize(value.m_litFogColour);
    json["unlitFogColour"] = JsonSerialize(value.m_unlitFogColour);
    json["litFogIntensity"] = JsonSerialize(value.m_litFogIntensity);
    json["unlitFogIntensity"] = JsonSerialize(value.m_unlitFogIntensity);
    return json;
}

void JsonDeserializer<tvk::graphics::VolumetricScatteringParams>::Deserialize(
    const Json::Value& json, tvk::graphics::VolumetricScatteringParams& value) {
    value.m_density = Read<float>(json, "density");
    value.m_inScatteringAmount = Read<float>(json, "inscatteringAmount");
    value.m_outScatteringAmount = Read<float>(json, "outscatteringAmount");
    value.m_skyBoxDensityMultiplier = Read<float>(json, "skyboxDensityMultiplier");
    value.m_shadowExaggerationFactor = Read<float>(json, "exaggerationFactor");
    value.m_scatteringDirectionG = Read<float>(json, "g");
    value.m_skyScatteringDirectionG = Read<float>(json, "skyG");
    value.m_edgeSharpness = Read<float>(json, "bilateralBlurDepthFalloff");
    value.m_litFogColour = Read<math::Vector3T<float>>(json, "litFogColour");
    value.m_unlitFogColour = Read<math::Vector3T<float>>(json, "unlitFogColour");
    value.m_litFogIntensity = Read<float>(json, "litFogIntensity");
    value.m_unlitFogIntensity = Read<float>(json, "unlitFogIntensity");
}

// A new setting needs a line here and one in the reader below. Written but not read, it would be
// silently dropped on load; read but not written, it would come back as its null value or
// defaults.
Json::Value JsonSerializer<HeptarDebugConfiguration>::Serialize(const HeptarDebugConfiguration& value) {
    Json::Value json(Json::objectValue);
    json["debugPointLight"] = JsonSerialize(value.m_debugPointLight);
    json["effects"] = JsonSerialize(value.m_effects);
    json["sampleLevel"] = JsonSerialize(value.m_sampleLevel);
    json["effectTransitionTimeMilliseconds"] = JsonSerialize(value.m_effectTransitionTimeMilliseconds);
    json["fogParams"] = JsonSerialize(value.m_fog);
    json["lightScatteringParams"] = JsonSerialize(value.m_lightScattering);
    json["ssao"] = JsonSerialize(value.m_ssao);
    json["ssaoMode"] = JsonSerialize(value.m_ssaoMode);
    json["terrainBlend"] = JsonSerialize(value.m_terrainBlend);
    json["sunlightOptions"] = JsonSerialize(value.m_sunlight);
    json["tonemapping"] = JsonSerialize(value.m_tonemapping);
    json["volumetrics"] = JsonSerialize(value.m_volumetrics);
    return json;
}

// A missing document reads as the default configuration; a present one reads
// every member, a missing member taking its null value.
void JsonDeserializer<HeptarDebugConfiguration>::Deserialize(const Json::Value& json,
                                                            HeptarDebugConfiguration& value) {
    // Only a null document takes this path. An empty object {} goes on to the member reads, which
    // give an empty effect map and disabled fog, while the parameter objects fetched with
    // ReadObject still get their defaults.
    if (json.isNull()) {
        value = HeptarDebugConfiguration();
        return;
    }
    value.m_debugPointLight = Read<bool>(json, "debugPointLight");
    JsonDeserialize(Member(json, "effects"), value.m_effects);
    value.m_sampleLevel = Read<int32_t>(json, "sampleLevel");
    value.m_effectTransitionTimeMilliseconds = Read<int32_t>(json, "effectTransitionTimeMilliseconds");
    // Fetched with Read, unlike the parameter objects below, so a missing "fogParams" means fog
    // disabled with intensity and start distance 0, not the defaults of DistanceFogParams.
    value.m_fog = Read<DistanceFogParams>(json, "fogParams");
    value.m_lightScattering = ReadObject<tvk::graphics::SimpleScatteringParams>(json, "lightScatteringParams");
    value.m_ssao = ReadObject<tvk::graphics::SSAOParams>(json, "ssao");
    // Stored beside "ssao" and not inside it, so a preset without the "ssao" object can still
    // choose HBAO and run it with default parameters.
    value.m_ssaoMode = Read<tvk::graphics::SSAOPass::Mode>(json, "ssaoMode");
    value.m_terrainBlend = Read<bool>(json, "terrainBlend");
    value.m_sunlight = ReadObject<tvk::graphics::SunlightOptions>(json, "sunlightOptions");
    value.m_tonemapping = ReadObject<TonemappingParams>(json, "tonemapping");
    value.m_volumetrics = ReadObject<tvk::graphics::VolumetricScatteringParams>(json, "volumetrics");
}

}  // namespace tvk::quellmark
