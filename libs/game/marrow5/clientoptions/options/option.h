#pragma once
// One user preference of the engine: a value kept under a key of the settings
// store, a range the device may narrow, a default, labels, and an apply step
// that pushes the value into the engine. Changes are refused while the
// renderer cannot take them; the owner may hook in before and after each
// apply. Alongside the value the option keeps the ceiling automatic set-up
// recorded for it, under the key followed by "_MaxLower".
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/assert.h"
#include "game/marrow5/clientoptions/options/option_types.h"
#include "hal/settings/settings.h"
#include "logger/logger.h"
#include "math/scalar/range.h"

namespace tvk::graphics {
class MW7Core;
class EffectManager;
}  // namespace tvk::graphics

namespace tvk::perf {
class PerfModuleReporter;
}

namespace tvk::game::option {

class IOption {
public:
    virtual ~IOption() = default;
    virtual void LoadSetting(graphics::MW7Core* core, graphics::EffectManager* effects, bool useDefault) = 0;
    virtual void SaveSetting() = 0;
    virtual bool IsModifiable(const graphics::MW7Core* core) const = 0;
    virtual bool IsToggle() const = 0;
    virtual bool IsAvailable(OptionClient) const { return true; }
    virtual ValueLabels GetValueLabels() const = 0;
    virtual bool CanSetRawValue(int value) const = 0;
    virtual int GetRawValue() const = 0;
    virtual void SetRawValue(int value, graphics::MW7Core* core, graphics::EffectManager* effects) = 0;
    virtual std::pair<int, int> GetRawValueRange() const = 0;
    virtual const char* GetName() const = 0;
};

// Whether the render device can take a change now: it has a primary context
// and that context is ready.
bool IsRenderDeviceReady();

template <class T>
class Option : public IOption {
public:
    using Handler = std::function<void(T value, T previous)>;

    Option(graphics::MW7Core*, Settings* settings, const char* name, math::Range<T> range)
        : m_settings(settings), m_name(name), m_Range(range), m_maxLowestValue(range.GetMax()) {}

    void LoadSetting(graphics::MW7Core* core, graphics::EffectManager* effects, bool useDefault) override {
        const std::string lowerKey = MaxLowerKey();
        T value = GetDefault();
        if (!useDefault) value = ReadStored(m_name, value);
        // The recorded ceiling is read even when the value is not. A stored
        // one below the range (a damaged file) would break lowering: it
        // becomes the range's floor.
        m_maxLowestValue = std::max(ReadStored(lowerKey.c_str(), m_Range.GetMax()), m_Range.GetMin());
        SetValue(value, core, effects, true);
        OnLoadSetting(core, effects);
    }

    void SaveSetting() override {
        const std::string lowerKey = MaxLowerKey();
        m_settings->SetValue(m_name, int64_t(m_value));
        m_settings->SetValue(lowerKey.c_str(), int64_t(m_maxLowestValue));
        OnSaveSetting();
    }

    bool IsModifiable(const graphics::MW7Core*) const override { return m_Range.GetMin() != m_Range.GetMax(); }
    bool IsToggle() const override { return std::is_same_v<T, EnumOptionToggle>; }
    ValueLabels GetValueLabels() const override { return GetEnumValueNames<T>(); }
    bool CanSetRawValue(int value) const override { return CanSetValue(T(value)); }
    int GetRawValue() const override { return int(m_value); }
    void SetRawValue(int value, graphics::MW7Core* core, graphics::EffectManager* effects) override {
        SetValue(T(value), core, effects, false);
    }
    std::pair<int, int> GetRawValueRange() const override { return {int(m_Range.GetMin()), int(m_Range.GetMax())}; }
    const char* GetName() const override { return m_name; }

    virtual T GetDefault() const { return m_Range.GetMax(); }
    virtual T DetermineBestSetting(const perf::PerfModuleReporter&) const { return m_value; }

    T GetValue() const { return m_value; }

    void SetValue(T value, graphics::MW7Core* core, graphics::EffectManager* effects, bool force) {
        value = Clamp(value, m_Range.GetMin(), m_Range.GetMax());
        if (!force && value == m_value) return;
        if (!IsSafeToSet()) return;
        LOG_DEBUG("[OPTIONS] Changing setting '%s' to %d (from %d) %s", m_name, int(value), int(m_value),
                  force ? "(FORCED)" : "");
        const T previous = m_value;
        m_value = value;
        ApplySetting(core, effects, previous);
    }

    bool CanSetValue(T value) const { return m_Range.GetMin() <= value && value <= m_Range.GetMax(); }

    void ApplySetting(graphics::MW7Core* core, graphics::EffectManager* effects, T previous) {
        if (m_beforeApplyHandler) m_beforeApplyHandler(m_value, previous);
        ApplySettingImpl(core, effects, previous);
        if (m_afterApplyHandler) m_afterApplyHandler(m_value, previous);
        if (!m_beforeApplyHandler && !m_afterApplyHandler) {
            m_unreportedPrevious = previous;
        } else {
            m_unreportedPrevious.reset();
        }
    }

    // Lowers the value towards `value`, never above the current value, the
    // recorded ceiling or the range.
    void SetValueIfLower(T value, graphics::MW7Core* core, graphics::EffectManager* effects) {
        TVK_ASSERT_MSG(m_maxLowestValue >= m_Range.GetMin(), "m_maxLowestValue >= m_Range.GetMin()");
        T ceiling = std::min(m_maxLowestValue, m_Range.GetMax());
        ceiling = std::min(m_value, ceiling);
        SetValue(Clamp(value, m_Range.GetMin(), ceiling), core, effects, false);
    }

    void SetMaxLowestValue(T value) { m_maxLowestValue = value; }
    T GetMaxLowestValue() const { return m_maxLowestValue; }
    math::Range<T> GetSupportedValueRange() const { return m_Range; }
    void SetValueInternal(T value) { m_value = value; }
    const std::optional<T>& GetUnreportedPrevious() const { return m_unreportedPrevious; }

    Handler m_beforeApplyHandler;
    Handler m_afterApplyHandler;
    std::function<bool()> m_safeToSetPredicate;

protected:
    virtual void ApplySettingImpl(graphics::MW7Core*, graphics::EffectManager*, T) {}
    virtual bool IsSafeToSet() const {
        if (!IsRenderDeviceReady()) return false;
        return m_safeToSetPredicate ? m_safeToSetPredicate() : true;
    }
    virtual void OnSaveSetting() {}
    virtual void OnLoadSetting(graphics::MW7Core*, graphics::EffectManager*) {}

    static T Clamp(T value, T low, T high) { return value < low ? low : (high < value ? high : value); }

    std::string MaxLowerKey() const { return std::string(m_name) + "_MaxLower"; }

    // The stored integer's low bits, or fallback when the key is absent.
    T ReadStored(const char* key, T fallback) const {
        int64_t stored = 0;
        if (!m_settings->GetInteger64Impl(stored, key)) return fallback;
        return T(int32_t(uint32_t(uint64_t(stored))));
    }

    Settings* m_settings;
    const char* m_name;
    T m_value = T(0);
    math::Range<T> m_Range;
    T m_maxLowestValue;
    std::optional<T> m_unreportedPrevious;
};

}  // namespace tvk::game::option
