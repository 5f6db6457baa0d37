#pragma once
// The host's list of (value, label) entries that the choosing kinds (combo
// fields, radio groups, sliders) fill themselves from: whether it is ready,
// each entry in turn, how many there are and the label of the current
// choice. The host implements it; a kind only reads it while filling.
#include <cstddef>

#include "tvl/functional/fixed_function.h"
#include "tvl/string/string_view.h"

namespace tvk::ui {

template <class Value, class Label>
class UIDataMappingProvider {
public:
    using Callback = fixedfunction::function<void(Value, Label), 64>;

    virtual ~UIDataMappingProvider() = default;
    virtual void ForEach(const Callback& callback) const = 0;
    virtual bool IsReady() const = 0;
    // Asked after IsReady by the kinds that also need the count; a provider
    // without a further condition answers as IsReady does.
    virtual bool IsValid() const { return IsReady(); }
    virtual size_t GetCount() const = 0;
    virtual Label GetCurrentLabel() const = 0;
};

using UIValueLabelProvider = UIDataMappingProvider<int, StringView>;

}  // namespace tvk::ui
