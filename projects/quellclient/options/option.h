#pragma once
// Typed settings kept in an option store: each option has a name (its key
// in the preferences file), a current value and the default it was made
// with, a text form for the file, a change handler the client binds once it
// is set up, and a deferred value that lands on the first tick after its
// time. The store finds options by name regardless of case, and client
// scripts by a numeric id through a script option that shows the value as
// an integer. The store is told of every change, so it can save on the next
// tick. Logic thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>

#include "quellclient/options/option_types.h"
#include "quellmark/torvik3/core/utils/safe_time.h"

namespace tvk::quellmark::option {

enum OptionFlags : uint32_t {
    OPTION_FLAG_NONE = 0,
    // The developer console may not set the option.
    OPTION_FLAG_NO_CONSOLE_SET = 1,
    // The developer console does not list the option.
    OPTION_FLAG_NO_CONSOLE_LIST = 2,
};

class OptionStore;
class IScriptOption;

class IOption {
public:
    // Registers the option with the store, which must outlive it.
    IOption(OptionStore& store, const char* name, uint32_t flags);
    virtual ~IOption() = default;
    IOption(const IOption&) = delete;
    IOption& operator=(const IOption&) = delete;

    virtual void MainLogic() = 0;
    // False when the text is not a value of the option's type.
    virtual bool SetValueFromString(const std::string& text) = 0;
    virtual std::string GetValueAsString() const = 0;
    // "Name <col=rrggbb>value</col>", with the range after it for a range.
    virtual std::string GetDescription(uint32_t colour) const = 0;
    virtual void TriggerValueChangedHandler() = 0;

    OptionStore& GetOwningStore() const { return m_store; }
    const char* GetName() const { return m_name; }
    bool HasFlags(uint32_t flags) const { return (m_flags & flags) != 0; }

private:
    OptionStore& m_store;
    const char* m_name;
    uint32_t m_flags;
};

class OptionStore {
public:
    OptionStore() = default;
    virtual ~OptionStore() = default;
    OptionStore(const OptionStore&) = delete;
    OptionStore& operator=(const OptionStore&) = delete;

    // The first option of a lower-cased name stays.
    void Register(IOption* option);
    // Script ids are unique.
    void Register(IScriptOption* scriptOption);
    IOption* GetOptionByName(const std::string& name) const;
    IScriptOption* GetScriptOption(int32_t id) const;
    // In ascending order of lower-cased name.
    void ForEachOption(const std::function<void(IOption&)>& fn) const;

    virtual void MainLogic();
    virtual void OnOptionValueChanged(IOption* option) = 0;
    // Asserts when the option may not be used yet.
    virtual void ValidateOptionLoaded(const IOption* option) const = 0;

private:
    std::map<std::string, IOption*> m_options;
    std::map<int32_t, IScriptOption*> m_scriptOptions;
};

// How a value reads from and writes to the preferences file. A number that
// holds no digit is refused, as is an enumeration value outside its set and
// a record whose Base64 starts a group with a foreign character.
bool ReadOptionText(const std::string& text, bool& value);
bool ReadOptionText(const std::string& text, int32_t& value);
bool ReadOptionText(const std::string& text, float& value);
bool ReadOptionText(const std::string& text, std::string& value);
bool ReadOptionText(const std::string& text, ClientWindowMode& value);
bool ReadOptionText(const std::string& text, ScaledUIQuality& value);
bool ReadOptionText(const std::string& text, ChatTimestampModeValue& value);
bool ReadOptionText(const std::string& text, hal::Haptics::ImpactStrength& value);
bool ReadOptionText(const std::string& text, WindowSavedPosition& value);
std::string WriteOptionText(bool value);
std::string WriteOptionText(int32_t value);
std::string WriteOptionText(float value);
std::string WriteOptionText(const std::string& value);
std::string WriteOptionText(ClientWindowMode value);
std::string WriteOptionText(ScaledUIQuality value);
std::string WriteOptionText(ChatTimestampModeValue value);
std::string WriteOptionText(hal::Haptics::ImpactStrength value);
std::string WriteOptionText(const WindowSavedPosition& value);

// "%s <col=%06x>%s</col>" of a name, a colour and a value's text.
std::string DescribeValue(const char* name, uint32_t colour, const std::string& value);

// The range a type reports without a range of its own: bool 0..1 and each
// enumeration's set; none for numbers, text and records.
inline bool GetTypeRange(bool& min, bool& max) {
    min = false;
    max = true;
    return true;
}
template <class T>
bool GetTypeRange(T& min, T& max) {
    if constexpr (std::is_enum_v<T> || std::is_same_v<T, ChatTimestampModeValue>) {
        int32_t low = 0, high = 0;
        GetEnumRange(T {}, low, high);
        if constexpr (std::is_same_v<T, ChatTimestampModeValue>) {
            min.mode = low;
            max.mode = high;
        } else {
            min = static_cast<T>(low);
            max = static_cast<T>(high);
        }
        return true;
    } else {
        (void)min;
        (void)max;
        return false;
    }
}

template <class T>
bool IsValidTypeValue(const T& value) {
    if constexpr (std::is_enum_v<T> || std::is_same_v<T, ChatTimestampModeValue>) {
        return IsValidEnumValue(value);
    } else {
        (void)value;
        return true;
    }
}

template <class T>
class Option : public IOption {
public:
    using Handler = std::function<void(const T&)>;

    Option(OptionStore& store, const char* name, const T& defaultValue, uint32_t flags = OPTION_FLAG_NONE)
        : IOption(store, name, flags), m_value(defaultValue), m_defaultValue(defaultValue) {}

    const T& GetValue() const {
        GetOwningStore().ValidateOptionLoaded(this);
        return m_value;
    }
    const T& GetDefaultValue() const { return m_defaultValue; }
    virtual bool IsValidValue(const T& value) const { return IsValidTypeValue(value); }

    // Cancels a pending deferred value. The store is told even when the
    // value is the one it had.
    virtual bool SetValue(const T& value, bool trigger) {
        GetOwningStore().ValidateOptionLoaded(this);
        if (!IsValidValue(value)) return false;
        m_deferredApplyTime = 0;
        m_value = value;
        GetOwningStore().OnOptionValueChanged(this);
        if (trigger) TriggerValueChangedHandler();
        return true;
    }
    // The value lands delayMs from now, on the first tick after; a later
    // call replaces a pending one. Never clamped: an invalid value is
    // refused.
    bool SetValueDeferred(const T& value, int64_t delayMs, bool trigger) {
        GetOwningStore().ValidateOptionLoaded(this);
        if (!IsValidValue(value)) return false;
        m_deferredValue = value;
        // 0 marks nothing pending, so a due time of 0 is taken as 1.
        const int64_t due = core::SafeTime::CurrentTimeMillis() + delayMs;
        m_deferredApplyTime = due == 0 ? 1 : due;
        m_deferredTrigger = trigger;
        return true;
    }
    bool HasDeferredValue() const { return m_deferredApplyTime != 0; }

    void MainLogic() override {
        if (m_deferredApplyTime == 0 || core::SafeTime::CurrentTimeMillis() < m_deferredApplyTime) return;
        m_deferredApplyTime = 0;
        m_value = m_deferredValue;
        GetOwningStore().OnOptionValueChanged(this);
        if (m_deferredTrigger) TriggerValueChangedHandler();
    }

    bool SetValueFromString(const std::string& text) override {
        GetOwningStore().ValidateOptionLoaded(this);
        T parsed {};
        if (!ReadOptionText(text, parsed)) return false;
        return SetValue(parsed, true);
    }
    std::string GetValueAsString() const override { return WriteOptionText(GetValue()); }
    std::string GetDescription(uint32_t colour) const override {
        return DescribeValue(GetName(), colour, GetValueAsString());
    }
    void TriggerValueChangedHandler() override {
        if (m_handler) m_handler(T(m_value));
    }
    // Replaces the handler; it is not run here.
    void Bind(Handler handler) { m_handler = std::move(handler); }
    // False when the type reports no range.
    virtual bool GetRange(T& min, T& max) const { return GetTypeRange(min, max); }

private:
    T m_value;
    T m_defaultValue;
    Handler m_handler;
    T m_deferredValue {};
    int64_t m_deferredApplyTime = 0;
    bool m_deferredTrigger = false;
};

// A number kept inside [min, max]: setting clamps rather than refuses.
template <class T>
class RangeOption : public Option<T> {
public:
    RangeOption(OptionStore& store, const char* name, T min, T max, const T& defaultValue,
                uint32_t flags = OPTION_FLAG_NONE);

    bool IsValidValue(const T& value) const override { return value >= m_min && value <= m_max; }
    bool SetValue(const T& value, bool trigger) override {
        return Option<T>::SetValue(value < m_min ? m_min : (value > m_max ? m_max : value), trigger);
    }
    bool GetRange(T& min, T& max) const override {
        min = m_min;
        max = m_max;
        return true;
    }
    std::string GetDescription(uint32_t colour) const override;
    T GetMin() const { return m_min; }
    T GetMax() const { return m_max; }

private:
    T m_min;
    T m_max;
};

// Asserts "defaultValue >= m_range.GetMin() && defaultValue <= m_range.GetMax()".
void CheckRangeDefault(bool inRange);
std::string DescribeRange(uint32_t colour, const std::string& min, const std::string& max);

template <class T>
RangeOption<T>::RangeOption(OptionStore& store, const char* name, T min, T max, const T& defaultValue,
                            uint32_t flags)
    : Option<T>(store, name, defaultValue, flags), m_min(min), m_max(max) {
    CheckRangeDefault(defaultValue >= m_min && defaultValue <= m_max);
}

template <class T>
std::string RangeOption<T>::GetDescription(uint32_t colour) const {
    return Option<T>::GetDescription(colour) + DescribeRange(colour, WriteOptionText(m_min), WriteOptionText(m_max));
}

}  // namespace tvk::quellmark::option
