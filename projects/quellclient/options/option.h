#pragma once
// Typed settings kept in an option store: each option has a name (its key
// in the preferences file), a current value and the default it was made
// with, a text form for the file, and a change handler the client binds once
// it is set up. The store finds options by name regardless of case and is
// told of every change, so it can save on the next tick. Logic thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace tvk::quellmark::option {

enum OptionFlags : uint32_t {
    OPTION_FLAG_NONE = 0,
    // The developer console may not set the option.
    OPTION_FLAG_NO_CONSOLE_SET = 1,
    // The developer console does not list the option.
    OPTION_FLAG_NO_CONSOLE_LIST = 2,
};

class OptionStore;

class IOption {
public:
    // Registers the option with the store, which must outlive it.
    IOption(OptionStore& store, const char* name, uint32_t flags);
    virtual ~IOption() = default;
    IOption(const IOption&) = delete;
    IOption& operator=(const IOption&) = delete;

    virtual void MainLogic() {}
    // False when the text is not a value of the option's type.
    virtual bool SetValueFromString(const std::string& text) = 0;
    virtual std::string GetValueAsString() const = 0;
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
    IOption* GetOptionByName(const std::string& name) const;
    // In ascending order of lower-cased name.
    void ForEachOption(const std::function<void(IOption&)>& fn) const;

    virtual void MainLogic();
    virtual void OnOptionValueChanged(IOption* option) = 0;

private:
    std::map<std::string, IOption*> m_options;
};

// How a value reads from and writes to the preferences file.
bool ReadOptionText(const std::string& text, bool& value);
bool ReadOptionText(const std::string& text, int32_t& value);
bool ReadOptionText(const std::string& text, std::string& value);
std::string WriteOptionText(bool value);
std::string WriteOptionText(int32_t value);
std::string WriteOptionText(const std::string& value);

template <class T>
class Option : public IOption {
public:
    using Handler = std::function<void(const T&)>;

    Option(OptionStore& store, const char* name, const T& defaultValue, uint32_t flags = OPTION_FLAG_NONE)
        : IOption(store, name, flags), m_value(defaultValue), m_defaultValue(defaultValue) {}

    const T& GetValue() const { return m_value; }
    const T& GetDefaultValue() const { return m_defaultValue; }
    virtual bool IsValidValue(const T&) const { return true; }

    // The store is told even when the value is the one it had.
    virtual bool SetValue(const T& value, bool trigger) {
        if (!IsValidValue(value)) return false;
        m_value = value;
        GetOwningStore().OnOptionValueChanged(this);
        if (trigger) TriggerValueChangedHandler();
        return true;
    }

    bool SetValueFromString(const std::string& text) override {
        T parsed {};
        if (!ReadOptionText(text, parsed)) return false;
        return SetValue(parsed, true);
    }
    std::string GetValueAsString() const override { return WriteOptionText(m_value); }
    void TriggerValueChangedHandler() override {
        if (m_handler) m_handler(T(m_value));
    }
    void Bind(Handler handler) { m_handler = std::move(handler); }

private:
    T m_value;
    T m_defaultValue;
    Handler m_handler;
};

// A number kept inside [min, max]: setting clamps rather than refuses.
template <class T>
class RangeOption : public Option<T> {
public:
    RangeOption(OptionStore& store, const char* name, T min, T max, const T& defaultValue,
                uint32_t flags = OPTION_FLAG_NONE)
        : Option<T>(store, name, defaultValue, flags), m_min(min), m_max(max) {}

    bool IsValidValue(const T& value) const override { return value >= m_min && value <= m_max; }
    bool SetValue(const T& value, bool trigger) override {
        return Option<T>::SetValue(value < m_min ? m_min : (value > m_max ? m_max : value), trigger);
    }
    T GetMin() const { return m_min; }
    T GetMax() const { return m_max; }

private:
    T m_min;
    T m_max;
};

}  // namespace tvk::quellmark::option
