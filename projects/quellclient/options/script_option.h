#pragma once
// How client scripts see an option: as an integer under a numeric id. Each
// value type converts through one transform: bool is 1 or 0, int is itself,
// float is hundredths (1.5 shows as 150), and the script-visible
// enumerations take only their valid values.
#include <cmath>
#include <cstdint>

#include "quellclient/options/option.h"

namespace tvk::quellmark::option {

// Device options' script ids.
using DeviceOptionScriptID = int32_t;
// Game options' script ids.
using GameOptionScriptID = int32_t;

namespace transforms {

template <class T>
struct IntegerToValueTypeTransform;

template <>
struct IntegerToValueTypeTransform<bool> {
    static bool CanTransformToValueType(int32_t) { return true; }
    static bool IntegerToValueType(int32_t value) { return value == 1; }
    static int32_t ValueTypeToInteger(bool value) { return value ? 1 : 0; }
};

template <>
struct IntegerToValueTypeTransform<int32_t> {
    static bool CanTransformToValueType(int32_t) { return true; }
    static int32_t IntegerToValueType(int32_t value) { return value; }
    static int32_t ValueTypeToInteger(int32_t value) { return value; }
};

template <>
struct IntegerToValueTypeTransform<float> {
    static bool CanTransformToValueType(int32_t) { return true; }
    static float IntegerToValueType(int32_t value) { return float(value) * 0.01f; }
    // Halves round away from zero.
    static int32_t ValueTypeToInteger(float value) { return static_cast<int32_t>(std::lround(value * 100.0f)); }
};

template <class T>
struct EnumToValueTypeTransform {
    static bool CanTransformToValueType(int32_t value) { return IsValidEnumValue(IntegerToValueType(value)); }
    static T IntegerToValueType(int32_t value) {
        if constexpr (std::is_same_v<T, ChatTimestampModeValue>) {
            return T {value};
        } else {
            return static_cast<T>(value);
        }
    }
    static int32_t ValueTypeToInteger(T value) {
        if constexpr (std::is_same_v<T, ChatTimestampModeValue>) {
            return value.mode;
        } else {
            return static_cast<int32_t>(value);
        }
    }
};

template <class T>
struct TransformFor {
    using type = IntegerToValueTypeTransform<T>;
};
template <>
struct TransformFor<ScaledUIQuality> {
    using type = EnumToValueTypeTransform<ScaledUIQuality>;
};
template <>
struct TransformFor<ChatTimestampModeValue> {
    using type = EnumToValueTypeTransform<ChatTimestampModeValue>;
};

}  // namespace transforms

class IScriptOption {
public:
    explicit IScriptOption(int32_t id) : m_id(id) {}
    virtual ~IScriptOption() = default;
    IScriptOption(const IScriptOption&) = delete;
    IScriptOption& operator=(const IScriptOption&) = delete;

    // False when the integer is no value of the option; otherwise the
    // option is set with its handler run.
    virtual bool SetValue(int32_t value) = 0;
    virtual int32_t GetValue() const = 0;
    // Both -1 when the option reports no range.
    virtual void GetRange(int32_t& min, int32_t& max) const = 0;
    int32_t GetId() const { return m_id; }

private:
    int32_t m_id;
};

template <class T, class Id>
class ScriptOption : public IScriptOption {
public:
    using Transform = typename transforms::TransformFor<T>::type;

    // Registers itself with the option's store.
    ScriptOption(Id id, Option<T>& option) : IScriptOption(id), m_option(option) {
        option.GetOwningStore().Register(this);
    }

    bool SetValue(int32_t value) override {
        if (!Transform::CanTransformToValueType(value)) return false;
        return m_option.SetValue(Transform::IntegerToValueType(value), true);
    }
    int32_t GetValue() const override { return Transform::ValueTypeToInteger(m_option.GetValue()); }
    void GetRange(int32_t& min, int32_t& max) const override {
        T low {}, high {};
        if (!m_option.GetRange(low, high)) {
            min = max = -1;
            return;
        }
        min = Transform::ValueTypeToInteger(low);
        max = Transform::ValueTypeToInteger(high);
    }

private:
    Option<T>& m_option;
};

}  // namespace tvk::quellmark::option
