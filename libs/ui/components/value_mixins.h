#pragma once
// The value interfaces a component kind with a value adds as a second base:
// one value, one of several options, or several selected values with the
// events since the host last looked.
#include <cstdint>
#include <vector>

#include "tvl/containers/fixed_vector.h"

namespace tvk::ui {

class ComponentValueMixin {
public:
    enum RepresentationType : int32_t { NONE = 0, SINGLE = 1, SINGLE_MULTI_OPTION = 2, MULTI = 3 };
    virtual ~ComponentValueMixin() = default;
    virtual int32_t GetValueRepresentationType() const { return NONE; }
};

class ComponentSingleValueMixin : public ComponentValueMixin {
public:
    int32_t GetValueRepresentationType() const override { return SINGLE; }
    virtual bool HasRecentValueChange() const = 0;
    virtual void NotifyRecentValueChangeHandled() = 0;
    virtual int32_t GetPreviousValue() const = 0;
    virtual int32_t GetCurrentValue() const = 0;
};

class ComponentSingleValueMultiOptionMixin : public ComponentValueMixin {
public:
    int32_t GetValueRepresentationType() const override { return SINGLE_MULTI_OPTION; }
    virtual bool HasRecentValueChange() const = 0;
    virtual void NotifyRecentValueChangeHandled() = 0;
    virtual bool RequiresSeparatePreviousValueTrigger() const { return false; }
    virtual int32_t GetPreviousValue() const { return 0; }
    virtual int32_t GetCurrentValue() const = 0;
};

class ComponentMultiValueMixin : public ComponentValueMixin {
public:
    struct ValueChangeEvent {
        enum Type : uint32_t { DESELECTED = 0, SELECTED = 1, REFUSED_LIMIT = 2, REFUSED_DISABLED = 3 };
        int32_t m_value = 0;
        Type m_type = DESELECTED;
    };
    using Events = fixed_vector<ValueChangeEvent, 2>;

    int32_t GetValueRepresentationType() const override { return MULTI; }
    virtual const Events& GetRecentValueChanges() const = 0;
    virtual void ClearRecentValueChanges() = 0;
};

}  // namespace tvk::ui
