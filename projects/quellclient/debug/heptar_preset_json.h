#pragma once
// The JSON form of a version-7 settings preset, one object per file. The
// writer emits every member; the reader takes what it can convert and gives
// a missing member, or one of the wrong kind, its null value (false, 0, an
// empty map, or the parameter type's own defaults), so a hand-edited or
// damaged file never stops the client.
#include <cstdint>
#include <map>
#include <string>

#include <json/value.h>

#include "quellclient/debug/heptar_debug_configuration.h"

namespace tvk::quellmark {

template <typename T>
struct JsonSerializer;
template <typename T>
struct JsonDeserializer;

#define TVK_HEPTAR_JSON_TYPE(Type)                                     \
    template <>                                                        \
    struct JsonSerializer<Type> {                                      \
        static Json::Value Serialize(const Type& value);               \
    };                                                                 \
    template <>                                                        \
    struct JsonDeserializer<Type> {                                    \
        static void Deserialize(const Json::Value& json, Type& value); \
    };

TVK_HEPTAR_JSON_TYPE(bool)
TVK_HEPTAR_JSON_TYPE(int32_t)
TVK_HEPTAR_JSON_TYPE(float)
TVK_HEPTAR_JSON_TYPE(math::Vector3T<float>)
TVK_HEPTAR_JSON_TYPE(EffectToggleMap)
TVK_HEPTAR_JSON_TYPE(DistanceFogParams)
TVK_HEPTAR_JSON_TYPE(tvk::graphics::SimpleScatteringParams)
TVK_HEPTAR_JSON_TYPE(tvk::graphics::SSAOParams)
TVK_HEPTAR_JSON_TYPE(tvk::graphics::SSAOPass::Mode)
TVK_HEPTAR_JSON_TYPE(tvk::graphics::SunlightOptions)
TVK_HEPTAR_JSON_TYPE(tvk::graphics::GraphicsQuality)
TVK_HEPTAR_JSON_TYPE(TonemappingParams)
TVK_HEPTAR_JSON_TYPE(tvk::graphics::VolumetricScatteringParams)
TVK_HEPTAR_JSON_TYPE(HeptarDebugConfiguration)

#undef TVK_HEPTAR_JSON_TYPE

template <typename T>
Json::Value JsonSerialize(const T& value) {
    return JsonSerializer<T>::Serialize(value);
}

template <typename T>
void JsonDeserialize(const Json::Value& json, T& value) {
    JsonDeserializer<T>::Deserialize(json, value);
}

}  // namespace tvk::quellmark
