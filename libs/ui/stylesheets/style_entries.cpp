/*
 * Expands a compact table into the full list of style names, where the position of a name is its
 * StyleEntryID. The list is built once, on first use, and both lookups work on it: id to name by
 * index, name to id by a linear search. Because ids are nothing but positions, the order of the
 * table and of the suffix arrays is what gives each id its meaning. Adding, removing or moving an
 * entry renumbers what comes after it, and STYLE_ENTRY_COUNT has to match the new total.
 */
#include "ui/stylesheets/style_entries.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/assert.h"
#include "tvl/string/string_tools.h"

namespace tvk::ui {

namespace {

// NAME yields a single id; the other kinds yield a run of consecutive ids, one for each suffix in
// their array below.
enum Kind { NAME, TEXT, SPRITE, MARGIN, TINT };
// Ids follow from adding up the lengths. The first entry, TEXT without a prefix, takes ids 0 to 7,
// the three rectangle names take 8 to 10, and the tint group of button takes 11 and 12, so
// "button.tint.rgb" is id 11. The margins of "button.content" then start at 13, and the text group
// of button at 19.
struct Entry {
    Kind kind;
    const char* name;  // the name, or the group's prefix ("" for none)
};

// In id order; a group stands for its 8, 10, 6 or 2 names.
constexpr Entry kEntries[] = {
    {TEXT, ""}, {NAME, "rectangle.rgb"}, {NAME, "rectangle.alpha"}, {NAME, "rectangle.fill"},
    {TINT, "button"}, {MARGIN, "button.content"}, {TEXT, "button"}, {SPRITE, "button"},
    {TINT, "check"}, {NAME, "check.alignment"}, {NAME, "check.buttonsize"}, {TEXT, "check"}, {SPRITE, "check"},
    {TINT, "list"}, {NAME, "list.dropdown.numentries"}, {NAME, "list.dropdown.buttonsize"},
    {NAME, "list.dropdown.buttonoffset"}, {NAME, "list.button.sprite"}, {NAME, "list.button.sprite.rgb"},
    {NAME, "list.button.sprite.alpha"}, {NAME, "list.entryheight"}, {NAME, "list.entryiconscale"},
    {NAME, "list.interaction.disabled.text"}, {NAME, "list.interaction.mouseover.text"},
    {NAME, "list.interaction.selected.text"}, {NAME, "list.interaction.disabled.bg"},
    {NAME, "list.interaction.mouseover.bg"}, {NAME, "list.interaction.selected.bg"}, {TEXT, "list"},
    {SPRITE, "list.header"}, {SPRITE, "list.body"}, {SPRITE, "list.scrollbar.button"},
    {SPRITE, "list.scrollbar.background"}, {SPRITE, "list.scrollbar.handle"}, {MARGIN, "list.header"},
    {MARGIN, "list.body"},
    {TINT, "input"}, {NAME, "input.caret.rgb"}, {NAME, "input.errorcaret.rgb"}, {NAME, "input.selection.rgb"},
    {TEXT, "input"}, {SPRITE, "input"}, {SPRITE, "input.scrollbar.button"}, {SPRITE, "input.scrollbar.background"},
    {SPRITE, "input.scrollbar.handle"}, {MARGIN, "input.content"},
    {TINT, "carousel"}, {NAME, "carousel.button.width"}, {NAME, "carousel.button.height"},
    {NAME, "carousel.button.offset"}, {SPRITE, "carousel.button"}, {SPRITE, "carousel.background"},
    {TEXT, "carousel"}, {MARGIN, "carousel.content"},
    {TINT, "pagedcarousel"}, {NAME, "pagedcarousel.fadesize"}, {NAME, "pagedcarousel.pagespacing"},
    {NAME, "pagedcarousel.button.width"}, {NAME, "pagedcarousel.button.height"},
    {NAME, "pagedcarousel.button.offset"}, {NAME, "pagedcarousel.nonselectedpage.visibility"},
    {NAME, "pagedcarousel.nonselectedpage.scale"}, {NAME, "pagedcarousel.nonselectedpage.allowinput"},
    {SPRITE, "pagedcarousel.button"}, {SPRITE, "pagedcarousel.background"}, {SPRITE, "pagedcarousel.entrybackground"},
    {MARGIN, "pagedcarousel.body"}, {MARGIN, "pagedcarousel.page"},
    {TINT, "pagedlayerheader"}, {NAME, "pagedlayerheader.pageheader.spacing"},
    {NAME, "pagedlayerheader.pageheader.size"}, {NAME, "pagedlayerheader.pageheader.iconsize"},
    {NAME, "pagedlayerheader.pageheader.usetogglevisuals"}, {SPRITE, "pagedlayerheader.background"},
    {SPRITE, "pagedlayerheader.pageheader"}, {SPRITE, "pagedlayerheader.disabledicon"}, {TEXT, "pagedlayerheader"},
    {MARGIN, "pagedlayerheader.content"}, {MARGIN, "pagedlayerheader.pageheader"},
    {TINT, "slider"}, {NAME, "slider.notch.size"}, {NAME, "slider.track.offset.x"}, {NAME, "slider.track.offset.y"},
    {NAME, "slider.track.height"}, {NAME, "slider.thumb.width"}, {NAME, "slider.thumb.height"},
    {NAME, "slider.labels.offset"}, {SPRITE, "slider.notch"}, {SPRITE, "slider.thumb"}, {SPRITE, "slider.track"},
    {TEXT, "slider"},
    {TINT, "radiogroup"}, {NAME, "radiogroup.spacing"}, {NAME, "radiogroup.numcolumns"},
    {NAME, "radiogroup.button.size"}, {NAME, "radiogroup.button.labelspacing"}, {NAME, "radiogroup.selection.min"},
    {NAME, "radiogroup.selection.max"}, {SPRITE, "radiogroup.button"}, {TEXT, "radiogroup"},
    {MARGIN, "radiogroup.content"}, {MARGIN, "radiogroup.button"},
    {TINT, "groupbox"}, {NAME, "groupbox.header.offset.x"}, {NAME, "groupbox.header.offset.y"},
    {NAME, "groupbox.header.alignment"}, {NAME, "groupbox.header.width"}, {NAME, "groupbox.header.height"},
    {SPRITE, "groupbox.content.background"}, {SPRITE, "groupbox.header.background"}, {TEXT, "groupbox.header"},
    {MARGIN, "groupbox.content"},
    {TINT, "combo"}, {NAME, "combo.entryheight"}, {NAME, "combo.numentries"}, {NAME, "combo.button.size"},
    {NAME, "combo.button.offset"}, {NAME, "combo.interaction.mouseover.text"},
    {NAME, "combo.interaction.selected.text"}, {NAME, "combo.interaction.disabled.text"},
    {NAME, "combo.interaction.mouseover.bg"}, {NAME, "combo.interaction.selected.bg"},
    {NAME, "combo.interaction.selected.highlight"}, {NAME, "combo.interaction.caret"},
    {NAME, "combo.interaction.errorcaret"}, {TEXT, "combo"}, {SPRITE, "combo.header"}, {SPRITE, "combo.body"},
    {SPRITE, "combo.button"}, {SPRITE, "combo.scrollbar.button"}, {SPRITE, "combo.scrollbar.background"},
    {SPRITE, "combo.scrollbar.handle"}, {MARGIN, "combo.header"}, {MARGIN, "combo.body"},
    {TINT, "radialprogressoverlay"}, {NAME, "radialprogressoverlay.autotimer"},
    {NAME, "radialprogressoverlay.reverse"}, {NAME, "radialprogressoverlay.flip.h"},
    {NAME, "radialprogressoverlay.flip.v"}, {SPRITE, "radialprogressoverlay.mask"},
    {NAME, "panel.spacing"}, {NAME, "grid.spacing"},
    {TINT, "pagedlayer"}, {MARGIN, "pagedlayer.content"}, {SPRITE, "pagedlayer.background"},
};

// The position in this array is the offset from the first id of a group: "text.rgb" is always
// first id + 1 and "text.shadow.alpha" first id + 7. Code that reads a whole group from its first
// id depends on this order, and the length has to equal STYLE_TEXT_GROUP.
constexpr const char* kText[] = {"text.font", "text.rgb", "text.alpha", "text.enableshadow",
                                 "text.align.horizontal", "text.align.vertical", "text.shadow.rgb",
                                 "text.shadow.alpha"};
// The bare "sprite" comes first, so the first id of the group is also the name without a further
// part: for the prefix "check" that is "check.sprite", followed by "check.sprite.edge.horizontal".
// The length has to equal STYLE_SPRITE_GROUP.
constexpr const char* kSprite[] = {"sprite", "sprite.edge.horizontal", "sprite.edge.vertical", "sprite.edge.left",
                                   "sprite.edge.top", "sprite.edge.right", "sprite.edge.bottom",
                                   "sprite.enabletiling", "sprite.rgb", "sprite.alpha"};
// The two combined margins come before the four single sides, so "margin.left" is at offset 2. The
// length has to equal STYLE_MARGIN_GROUP.
constexpr const char* kMargin[] = {"margin.horizontal", "margin.vertical", "margin.left",
                                   "margin.top", "margin.right", "margin.bottom"};
// The length has to equal STYLE_TINT_GROUP.
constexpr const char* kTint[] = {"tint.rgb", "tint.alpha"};

// A function-local static, so the list is ready even when it is first asked for during the static
// initialisation of another source file. It is never changed after that, which keeps the character
// pointers handed out by GetStyleEntryName valid for as long as the list exists.
const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        out.reserve(STYLE_ENTRY_COUNT);
        // The suffix arrays come in by reference to keep their length, which the range loop needs.
        // An empty prefix is tested for so that the plain text group gives "text.font" and not
        // ".text.font".
        auto group = [&](const char* prefix, const auto& suffixes) {
            for (const char* s : suffixes) out.push_back(*prefix ? std::string(prefix) + "." + s : std::string(s));
        };
        // Names are appended strictly in table order, since the index in the result becomes the
        // id.
        for (const Entry& e : kEntries) {
            switch (e.kind) {
                case NAME: out.emplace_back(e.name); break;
                case TEXT: group(e.name, kText); break;
                case SPRITE: group(e.name, kSprite); break;
                case MARGIN: group(e.name, kMargin); break;
                case TINT: group(e.name, kTint); break;
            }
        }
        // Compares the total only. Two swapped entries would pass this test and still exchange
        // their ids.
        TVK_ASSERT_MSG(out.size() == STYLE_ENTRY_COUNT, "style entry table has %zu names", out.size());
        return out;
    }();
    return names;
}

}  // namespace

// The valid ids run from 0 to 606; 607 and above give null. The string belongs to the list, so the
// caller must not free it.
const char* GetStyleEntryName(StyleEntryID id) {
    const auto& names = Names();
    return uint32_t(id) < names.size() ? names[uint32_t(id)].c_str() : nullptr;
}

// Compares with up to all 607 names, so the result is worth keeping instead of asking again for
// each property read. Should execution go on after a failed assertion, the id returned is 607, one
// past the end, for which GetStyleEntryName gives null.
StyleEntryID FindStyleEntry(std::string_view name) {
    const auto& names = Names();
    const auto it = std::find(names.begin(), names.end(), name);
    TVK_ASSERT_MSG(it != names.end(), "unknown style entry %.*s", int(name.size()), name.data());
    return StyleEntryID(uint16_t(it - names.begin()));
}

// strlen must not be given a null pointer, so a null name is hashed with length 0.
uint32_t StylePropertyKey(const char* name) {
    return uint32_t(stringtools::hash32(name, name != nullptr ? std::strlen(name) : 0));
}

}  // namespace tvk::ui
