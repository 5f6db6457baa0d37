// The object search over a table of object types, and the packed identifier
// with a real identifier file.
#include "quellclient/objsearch/object_search.h"

#include <gtest/gtest.h>

#include <vector>

#include "bytepacking/packet.h"
#include "file_test_folder.h"
#include "quellclient/objsearch/packed_uid.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::quellmark {
namespace {

// A record's position in the vector is its id, so the order of the Add and AddGap calls decides
// the ids the tests expect.
class TableSource : public ObjTypeSearchSource {
public:
    void Add(std::string name, bool market = true, int32_t certTemplate = -1) {
        m_types.push_back(std::make_shared<ObjTypeSearchFields>(ObjTypeSearchFields {std::move(name), market, certTemplate}));
    }
    // A null entry takes up an id without giving it a record, which the search has to step over.
    void AddGap() { m_types.push_back(nullptr); }
    int32_t GetNumDefinitions() const override { return static_cast<int32_t>(m_types.size()); }
    // Does no range check: ids must lie between 0 and GetNumDefinitions() - 1, as the search loop
    // guarantees.
    std::shared_ptr<const ObjTypeSearchFields> List(int32_t id) const override { return m_types[size_t(id)]; }

private:
    std::vector<std::shared_ptr<ObjTypeSearchFields>> m_types;
};

TEST(ObjectSearch, FindsNamesInAnyCaseSortedByStoredName) {
    TableSource source;
    source.Add("rune sword");          // 0
    source.Add("Rune platebody");      // 1
    source.Add("bronze dagger");       // 2
    source.Add("RUNE axe", false);     // 3: off the market
    // Template 0 still marks a certificate, because -1 alone means none.
    source.Add("Rune sword", true, 0); // 4: a certificate variant
    source.AddGap();                   // 5
    ObjectSearch search;
    search.FindObjects(source, "rUnE", false);
    // Ids 0, 1 and 3 remain: 2 lacks the text, 4 is a certificate and 5 is the gap.
    EXPECT_EQ(search.GetFoundObjectCount(), 3);
    // Upper case sorts before lower case.
    EXPECT_EQ(search.GetFoundObjects(), (std::vector<uint16_t> {3, 1, 0}));
    // The market filter now drops id 3 as well.
    search.FindObjects(source, "RUNE", true);
    EXPECT_EQ(search.GetFoundObjects(), (std::vector<uint16_t> {1, 0}));
    // Empty text is found at the start of any name, so ids 0 to 3 all count while the certificate
    // and the gap stay out.
    search.FindObjects(source, "", false);
    EXPECT_EQ(search.GetFoundObjectCount(), 4);
}

TEST(ObjectSearch, WalkHandsOutEachIdThenMinusOneAndRestarts) {
    TableSource source;
    source.Add("a1");
    source.Add("a2");
    source.Add("a3");
    ObjectSearch search;
    search.FindObjects(source, "a", false);
    EXPECT_EQ(search.NextFoundObject(), 0);
    EXPECT_EQ(search.NextFoundObject(), 1);
    EXPECT_EQ(search.NextFoundObject(), 2);
    // The cursor stops at 3, the count, so further calls would keep answering -1 until it is
    // reset.
    EXPECT_EQ(search.NextFoundObject(), -1);
    search.ResetCursor();
    EXPECT_EQ(search.NextFoundObject(), 0);
}

TEST(ObjectSearch, MoreThan250HitsGiveMinusOneAndNoList) {
    TableSource source;
    // Starting at 1000 gives every number four digits, so byte order equals id order and the first
    // and last ids can be checked. With plain numbers "item 10" would sort before "item 2".
    for (int i = 0; i < 250; ++i) source.Add("item " + std::to_string(1000 + i));
    ObjectSearch search;
    search.FindObjects(source, "item", false);
    EXPECT_EQ(search.GetFoundObjectCount(), 250);
    EXPECT_EQ(search.GetFoundObjects().front(), 0);
    EXPECT_EQ(search.GetFoundObjects().back(), 249);
    // The 251st match turns a full list into none.
    source.Add("item 9999");
    search.FindObjects(source, "item", false);
    EXPECT_EQ(search.GetFoundObjectCount(), -1);
    EXPECT_TRUE(search.GetFoundObjects().empty());
    EXPECT_EQ(search.NextFoundObject(), -1);
}

class PackedUIDTest : public ::testing::Test {
protected:
    void SetUp() override { VovoVodur3Cache::OpenUID(Filename(m_folder / "random.dat")); }
    // The identifier file is static state shared between tests, so it is dropped here before the
    // next test opens its own.
    void TearDown() override { VovoVodur3Cache::m_uidDat.reset(); }
    // Returns the bytes a login block would carry; the position check proves that exactly 24 were
    // written.
    static std::vector<uint8_t> Serialised(const PackedUID& uid) {
        BucketPacket packet(static_cast<uint64_t>(24));
        uid.SerialiseCurrentPackedUIDToPacket(packet);
        EXPECT_EQ(packet.GetPos(), 24u);
        return std::vector<uint8_t>(packet.GetDataPtr(), packet.GetDataPtr() + 24);
    }
    test::TempFolder m_folder;
};

TEST_F(PackedUIDTest, LoginBlockCarriesTheFileIdentifierUntilOneArrives) {
    PackedUID uid;
    EXPECT_EQ(Serialised(uid), std::vector<uint8_t>(24, 0xFF));
    std::vector<uint8_t> message(30);
    // The bytes run from 1 to 30, so offset 3 must yield 4 to 27 and a wrong offset would show.
    for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<uint8_t>(i + 1);
    ASSERT_TRUE(uid.StoreNewPackedUID(message.data(), message.size(), 3));
    const std::vector<uint8_t> expected(message.begin() + 3, message.begin() + 27);
    EXPECT_EQ(Serialised(uid), expected);
    // The file holds it for the next run.
    PackedUID nextRun;
    // A new object has nothing cached, so these bytes can only have come through the file.
    EXPECT_EQ(Serialised(nextRun), expected);
}

TEST_F(PackedUIDTest, ReceivedIdentifierIsSentEvenWhenTheFileCannotBeWritten) {
    // Without the file, the cached copy is the only possible source of the bytes sent below.
    VovoVodur3Cache::m_uidDat.reset();
    PackedUID uid;
    std::vector<uint8_t> message(24, 7);
    ASSERT_TRUE(uid.StoreNewPackedUID(message.data(), message.size(), 0));
    EXPECT_EQ(Serialised(uid), message);
}

TEST_F(PackedUIDTest, IdentifierThatDoesNotFitIsRefused) {
    PackedUID uid;
    std::vector<uint8_t> message(26, 9);
    // From offset 3 only 23 of the 26 bytes are left, one too few.
    EXPECT_FALSE(uid.StoreNewPackedUID(message.data(), message.size(), 3));
    // Here the offset itself lies beyond the end.
    EXPECT_FALSE(uid.StoreNewPackedUID(message.data(), message.size(), 40));
    EXPECT_FALSE(uid.HasCachedUID());
    EXPECT_EQ(Serialised(uid), std::vector<uint8_t>(24, 0xFF));
}

}  // namespace
}  // namespace tvk::quellmark
