// Style sheets from our encoder's records: the property table, loading,
// parents, lookups and the value conversions.
#include "ui/stylesheets/style_sheet.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cachegen/ui_record_encoder.h"
#include "log_capture.h"

namespace tvk::ui {
namespace {

using cachegen::StyleSheetRecord;
using cachegen::StyleValue;

// Sends a record through the encoder and back through the loader. The sheet is returned even when
// loading fails, so that a test can look at what was kept. The parent is not linked here; that
// takes ResolveParent.
shared_ptr<StyleSheet> Load(uint32_t id, const StyleSheetRecord& record, bool* ok = nullptr) {
    shared_ptr<StyleSheet> sheet = StyleSheet::Pool::MakeShared();
    Packet packet(cachegen::EncodeStyleSheet(record));
    const bool loaded = sheet->LoadFromPacket(id, packet);
    if (ok != nullptr) *ok = loaded;
    return sheet;
}

TEST(StyleSheet, TheTableHas607DistinctNamesInItsGroups) {
    // A set drops repeats, so its size counts distinct keys: no two of these 607 names share one.
    std::set<uint32_t> keys(StyleSheet::STYLE_ENTRY_MAPPING().begin(), StyleSheet::STYLE_ENTRY_MAPPING().end());
    EXPECT_EQ(keys.size(), 607u);
    EXPECT_EQ(StylePropertyKey("text.font"), 0xBF6F3470u);
    EXPECT_EQ(StylePropertyKey(""), 0u);
    // Samples across the table that pin an id to its name. The other tests use such ids directly,
    // 8 for rectangle.rgb for example, so a shifted entry would break them too.
    const std::pair<uint32_t, const char*> names[] = {
        {0, "text.font"},
        {7, "text.shadow.alpha"},
        {8, "rectangle.rgb"},
        {11, "button.tint.rgb"},
        {13, "button.content.margin.horizontal"},
        {18, "button.content.margin.bottom"},
        {27, "button.sprite"},
        {36, "button.sprite.alpha"},
        {83, "list.header.sprite"},
        {144, "list.body.margin.bottom"},
        {300, "pagedlayerheader.pageheader.usetogglevisuals"},
        {463, "groupbox.header.text.font"},
        {587, "panel.spacing"},
        {588, "grid.spacing"},
        {597, "pagedlayer.background.sprite"},
        {606, "pagedlayer.background.sprite.alpha"},
    };
    for (const auto& [id, name] : names) EXPECT_STREQ(GetStyleEntryName(StyleEntryID(id)), name) << id;
    // The last id is 606, so 607 is the first one past the end and gives null.
    EXPECT_EQ(GetStyleEntryName(StyleEntryID(607)), nullptr);
    EXPECT_TRUE(StyleSheet::IsPropertyKnown("combo.interaction.errorcaret"));
    EXPECT_FALSE(StyleSheet::IsPropertyKnown("combo.interaction.nothing"));
}

TEST(StyleSheet, LoadingKeepsTheFirstValueAndStopsAtAnUnknownMethod) {
    bool ok = false;
    // A record without entries is valid and gives an empty sheet.
    EXPECT_EQ(Load(1, {}, &ok)->GetPropertyCount(), 0u);
    EXPECT_TRUE(ok);

    StyleSheetRecord twice;
    // A repeated property is no error: loading succeeds and the later value is dropped.
    twice.entries = {StyleValue("rectangle.rgb", 1), StyleValue("rectangle.rgb", 2)};
    const shared_ptr<StyleSheet> first = Load(2, twice, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(first->GetPropertyValue<int32_t>(StyleEntryID(8), false), 1);

    StyleSheetRecord badMethod;
    badMethod.entries = {StyleValue("rectangle.rgb", 1), StyleValue("rectangle.alpha", 2),
                         StyleValue("rectangle.fill", 3)};
    // Spoils the middle of three entries. The one before it stays and the one after it is never
    // stored, hence the count of 1 below.
    badMethod.entries[1].method = 1;
    tvk::test::LogCapture log;
    const shared_ptr<StyleSheet> partial = Load(3, badMethod, &ok);
    EXPECT_FALSE(ok);
    // The message names the entry by its key in decimal, not by its property name.
    EXPECT_TRUE(log.Contains("StyleSheet: Unknown decoding method for entry " +
                             std::to_string(cachegen::StyleKey("rectangle.alpha")) + " in style sheet 3."));
    EXPECT_EQ(partial->GetPropertyCount(), 1u);

    // These bytes are written by hand, not by the encoder, and loading them must return false.
    Packet cut(cachegen::Bytes{0xFF, 0xFF, 0x00, 0x02, 0x00, 1, 2});
    EXPECT_FALSE(StyleSheet::Pool::MakeShared()->LoadFromPacket(4, cut));
}

// Three sheets in a line, 12 under 11 under 10, with the wanted value only in the topmost.
TEST(StyleSheet, PropertiesAreFoundUpTheParents) {
    StyleSheetRecord grandparent, parent, child;
    grandparent.entries = {StyleValue("rectangle.fill", 1)};
    parent.parentId = 10;
    parent.entries = {StyleValue("rectangle.rgb", 5)};
    child.parentId = 11;
    StyleSheet::SheetMap sheets = {{10, Load(10, grandparent)}, {11, Load(11, parent)}, {12, Load(12, child)}};
    // Sheet 10 names no parent and still resolves with true; false is kept for a parent that
    // cannot be linked.
    for (auto& [id, sheet] : sheets) EXPECT_TRUE(sheet->ResolveParent(sheets)) << id;
    const StyleSheet& c = *sheets[12];
    // The depth counts the sheet itself, so one without a parent has depth 1.
    EXPECT_EQ(c.GetHierarchyDepth(), 3);
    const StyleSheet::PropertyFindResult found = c.FindProperty("rectangle.fill", true);
    ASSERT_TRUE(found.IsValid());
    EXPECT_EQ(found.m_sheet, sheets[10].get());
    // The result's depth is that of the sheet holding the value, counted from the top: 1 for sheet
    // 10, not its distance of 2 from the sheet asked.
    EXPECT_EQ(found.m_depth, 1);
    EXPECT_FALSE(c.FindProperty("rectangle.fill", false).IsValid());
    bool fill = false;
    EXPECT_TRUE(c.LoadPropertyValueIfSet(fill, StyleEntryID(10), true));
    EXPECT_TRUE(fill);

    StyleSheetRecord orphan;
    orphan.parentId = 99;
    const shared_ptr<StyleSheet> lost = Load(13, orphan);
    // The parent 99 is not in the map. The sheet stays usable on its own, as the top of its own
    // chain.
    EXPECT_FALSE(lost->ResolveParent(sheets));
    EXPECT_FALSE(lost->GetParent());
    EXPECT_EQ(lost->GetHierarchyDepth(), 1);
}

TEST(StyleSheet, ParentLoopsAndDeepChainsAreLeftWithoutTheLastLink) {
    StyleSheetRecord a, b;
    a.parentId = 21;
    b.parentId = 20;
    b.entries = {StyleValue("rectangle.rgb", 4)};
    StyleSheet::SheetMap loop = {{20, Load(20, a)}, {21, Load(21, b)}};
    tvk::test::LogCapture log;
    // The first link, 20 to 21, is fine by itself. Only the second would close the loop, so that
    // one is refused, and the order of these two calls decides which sheet keeps its parent.
    EXPECT_TRUE(loop[20]->ResolveParent(loop));
    EXPECT_FALSE(loop[21]->ResolveParent(loop));
    EXPECT_TRUE(log.Contains("would be its own ancestor"));
    // Lookups end: 20 finds 21's value, 21 has no parent.
    EXPECT_EQ(loop[20]->GetPropertyValue<int32_t>(StyleEntryID(8), true), 4);
    EXPECT_FALSE(loop[21]->FindProperty("rectangle.fill", true).IsValid());

    StyleSheet::SheetMap chain;
    for (int32_t id = 0; id < 300; ++id) {
        StyleSheetRecord r;
        // A parent id of -1 stands for none, so sheet 0 is the top and every other sheet names the
        // one before it.
        r.parentId = int16_t(id == 0 ? -1 : id - 1);
        chain[id] = Load(uint32_t(id), r);
    }
    size_t linked = 0;
    // Sheet 0 resolves but has no parent and sheet 254 is refused, so 300 - 2 = 298 are counted.
    for (auto& [id, sheet] : chain) linked += sheet->ResolveParent(chain) && sheet->GetParent() ? 1 : 0;
    // Sheet 254 would be the 255th of its chain: it starts a new one.
    EXPECT_EQ(linked, 298u);
    // Logged once only: the sheets after 254 count their depth from it, so 299 ends at 299 - 254 +
    // 1 = 46.
    EXPECT_EQ(log.Count("run deeper than 254"), 1u);
    EXPECT_EQ(chain[253]->GetHierarchyDepth(), 254);
    EXPECT_EQ(chain[254]->GetHierarchyDepth(), 1);
    EXPECT_EQ(chain[299]->GetHierarchyDepth(), 46);
}

TEST(StyleSheet, ValuesConvertToTheAskedType) {
    StyleSheetRecord r;
    r.entries = {StyleValue("text.font", 1500), StyleValue("text.rgb", 0x1FF), StyleValue("text.alpha", 1),
                 StyleValue("text.enableshadow", 2)};
    const shared_ptr<StyleSheet> s = Load(30, r);
    // A float is the stored integer divided by 1000, so 1500 reads as 1.5.
    EXPECT_FLOAT_EQ(*s->GetPropertyValue<float>(StyleEntryID(0), false), 1.5f);
    // The result is an optional, and an empty one does not equal false, so this also shows that
    // the value was found.
    EXPECT_EQ(s->GetPropertyValue<bool>(StyleEntryID(0), false), false);
    EXPECT_EQ(s->GetPropertyValue<bool>(StyleEntryID(2), false), true);
    EXPECT_EQ(s->GetPropertyValue<bool>(StyleEntryID(3), false), false);  // only 1 is true
    // Narrow types keep the low bits: 0x1FF becomes 0xFF, which is 255 unsigned and -1 in the
    // signed enum below, while 16 bits hold it whole.
    EXPECT_EQ(s->GetPropertyValue<uint8_t>(StyleEntryID(1), false), 255);
    uint16_t wide = 0;
    EXPECT_TRUE(s->LoadPropertyValueIfSet(wide, StyleEntryID(1), false));
    EXPECT_EQ(wide, 0x1FF);
    enum class Signed : int8_t {};
    Signed e{};
    EXPECT_TRUE(s->LoadPropertyValueIfSet(e, StyleEntryID(1), false));
    EXPECT_EQ(int(e), -1);
    bool fromByte = false;
    // This reading goes through a byte first and takes 0xFF as true, where the plain bool
    // conversion accepts only 1.
    EXPECT_TRUE(s->LoadPropertyValueIfSetU8AsBool(fromByte, StyleEntryID(1), false));
    EXPECT_TRUE(fromByte);
    int32_t untouched = 7;
    // A property that is not set leaves the caller's variable as it was, so a default can be put
    // there beforehand.
    EXPECT_FALSE(s->LoadPropertyValueIfSet(untouched, StyleEntryID(8), true));
    EXPECT_EQ(untouched, 7);
    EXPECT_FALSE(s->GetPropertyValue<int32_t>(StyleEntryID(8), true).has_value());
}

TEST(StyleSheet, UnknownPropertiesAreLogged) {
    const shared_ptr<StyleSheet> s = Load(40, {});
    tvk::test::LogCapture log;
    // An id past the table and a name outside it are both logged. A known property that is merely
    // unset, like text.font below, is not, which keeps the count at 2.
    EXPECT_FALSE(s->FindProperty(StyleEntryID(607), true).IsValid());
    EXPECT_TRUE(log.Contains("StyleSheet: Attempted to find unknown property 607"));
    EXPECT_FALSE(s->FindProperty("no.such.property", true).IsValid());
    EXPECT_TRUE(log.Contains("StyleSheet: Attempting to find unknown property 'no.such.property'"));
    EXPECT_FALSE(s->FindProperty("text.font", true).IsValid());
    EXPECT_EQ(log.Count("unknown property"), 2u);
}

TEST(StyleSheetRegistry, FindsRegisteredSheetsAndResolvesThemInAnyOrder) {
    // The registry is one shared instance, so the sheets registered here would stay for later
    // tests without the Clear at the end. The checks are EXPECTs, which let a failing test still
    // reach it.
    StyleSheetRegistry& registry = StyleSheetRegistry::Instance();
    StyleSheetRecord child;
    child.parentId = 51;
    // The child goes in before its parent exists. Registering links nothing; that waits for
    // ResolveAll.
    registry.Register(50, Load(50, child));
    registry.Register(51, Load(51, {}));
    // Sheet 51 has no parent and is counted as resolved all the same.
    EXPECT_EQ(registry.ResolveAll(), 2u);
    EXPECT_EQ(registry.Find(50)->GetParent().get(), registry.Find(51));
    EXPECT_EQ(registry.Find(52), nullptr);
    registry.Clear();
}

}  // namespace
}  // namespace tvk::ui
