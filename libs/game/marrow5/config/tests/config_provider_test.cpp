/*
 * Runs a ConfigProvider, and some of its loaders on their own, over a scripted store and checks
 * what they deliver. Fixture tests write index layouts, group bytes and list strategies first,
 * because Start hands these to the store and the provider; decoders are set after Start, since
 * they belong to the provider. Tests of the whole provider then call Step until a stage or a
 * record is reached, as data arrives over several frames. Tests of one loader advance only the
 * store's frames and call Service themselves, so the provider's MainLogic never runs beside the
 * loader under test. The two plain tests set up the archive table themselves and must destroy
 * their provider before the table.
 */
#include "game/marrow5/config/config_provider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "assert_capture.h"
#include "cask/store/cask_archive.h"
#include "cask/store/cask_empty_resource_provider.h"
#include "config_provider_fixture.h"
#include "game/marrow5/config/config_provider_batch_loaders.h"
#include "game/marrow5/config/tests/animation_state_machine_stand_in.h"
#include "game/marrow5/types/enum_type.h"
#include "game/marrow5/types/hitmark_type.h"
#include "game/marrow5/types/obj_type.h"
#include "game/marrow5/types/param_type.h"
#include "game/marrow5/types/quest_type.h"
#include "game/marrow5/types/seq_type.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

using configtype::ConfigTypeListContainerStrategyArray;
using test::kConfig;

// Records what the effects decoder receives, so tests can compare the calls afterwards. The
// callbacks hold this object's address, and the harness destructor drops the provider only after
// the two members below are gone, so neither callback may run during teardown.
class ConfigProviderTest : public test::ConfigProviderFixture {
protected:
    // Takes the place of the harness's discarding decoder. Start calls it between making the
    // provider and the first step, which is in time for the effects loader.
    void OnStart() override {
        ConfigDecoderInfo vfx;
        // The last number kept is the packet's first byte. The harness fills group 0 of an archive
        // with that archive's id, so the byte shows which archive the data came from. The packet
        // must hold at least one byte.
        vfx.decode = [this](uint32_t groups, uint32_t group, uint32_t files, uint32_t file,
                            const shared_ptr<Packet>& packet, const std::vector<shared_ptr<Packet>>*) {
            vfxCalls.push_back({groups, group, files, file, uint32_t(packet->GetDataPtr()[0])});
        };
        // Counted rather than flagged, so that a second completion would show up as 2.
        vfx.completed = [this] { ++vfxCompleted; };
        m_config->SetDecoder(CaskArchive::CASK_VFX, std::move(vfx));
    }

    // One entry for each decode call: group count, group id, file count, file id, first data byte.
    std::vector<std::array<uint32_t, 5>> vfxCalls;
    int vfxCompleted = 0;
};

// The baseline run: the harness leaves every list strategy at NOT_LOADED, so only the loaders have
// work to do.
TEST_F(ConfigProviderTest, WithoutListsItReachesItsWorkingStage) {
    Start();
    EXPECT_EQ(m_config->GetPreloadProgress(), 1.0f);  // stage 0, loaders not counted yet
    Step();
    // A single step both makes the loaders and moves on to the next stage; nothing has been
    // delivered yet, so the graphics defaults below are still null.
    EXPECT_EQ(m_config->GetStage(), ConfigProvider::STAGE_LISTS);
    // Effects, font metrics, animation state machines and defaults.
    EXPECT_EQ(m_config->GetLoaderCount(), 4u);
    EXPECT_EQ(m_config->GetGraphicsDefaults(), nullptr);
    ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
    // No list was asked for, so there is nothing to preload and the target stays 0.
    EXPECT_EQ(m_config->GetProgressTarget(), 0);
    // The loaders are gone once the stage is reached, while the file counts they produced remain
    // readable from the provider.
    EXPECT_EQ(m_config->GetLoaderCount(), 0u);
    // Effects 1, metrics 1, TrueType 1, state machines 1, defaults 8.
    EXPECT_EQ(m_config->GetFilesToLoad(), 12);
    EXPECT_EQ(m_config->GetFilesLoaded(), 12);
    // The decoder got group 0 of the effects archive, then the completion.
    ASSERT_EQ(vfxCalls.size(), 1u);
    // One group, group 0, one file, file 0, then the archive's id as the data byte.
    EXPECT_EQ(vfxCalls[0], (std::array<uint32_t, 5>{1, 0, 1, 0, CaskArchive::CASK_VFX->GetArchiveID()}));
    EXPECT_EQ(vfxCompleted, 1);
    Step();  // the first loaded step finds nothing still loading
    EXPECT_EQ(m_config->GetListsStillLoadingCount(), 0u);
    EXPECT_EQ(m_config->GetPreloadProgress(), 45.0f + 30.0f);
}

// Mixes two on-demand lists with one packed list, to show when each kind starts to answer and
// which of them keeps usage counts.
TEST_F(ConfigProviderTest, VariableListsAnswerOnceLoaded) {
    m_strategies[CaskConfigGroup::VAR_CLAN->GetGroupID()] = configtype::NO_PRELOAD;
    m_strategies[CaskConfigGroup::VAR_PLAYER->GetGroupID()] = configtype::PRELOAD_PACKED;
    m_strategies[CaskConfigGroup::VAR_BIT->GetGroupID()] = configtype::NO_PRELOAD;
    Start();
    // Before the first step a lookup gives null and is not an error; callers are expected to ask
    // again later.
    EXPECT_FALSE(m_config->GetVarType(VarDomainType::CLAN, 0));
    ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
    // Above 0 here, in contrast to the run where no list is asked for.
    EXPECT_GT(m_config->GetProgressTarget(), 0);
    // Reaching the loaded stage does not mean that an on-demand record is in memory. The lookup
    // gives null while its data is on the way, so it is repeated with a step before each try.
    ASSERT_TRUE(test::WaitFor([&] {
        Step();
        return m_config->GetVarType(VarDomainType::CLAN, 1) != nullptr;
    }));
    const shared_ptr<VarType> clanVar = m_config->GetVarType(VarDomainType::CLAN, 1);
    // Variable 1 is the second record of the clan group, the string; variable 0 is the integer.
    EXPECT_EQ(clanVar->GetDataType(), ScriptVarType::STRING);
    EXPECT_EQ(clanVar->GetDomain(), VarDomainType::CLAN);
    EXPECT_EQ(clanVar->GetDefaultValue().GetString(), "");

    // The packed player list is in memory once loading is over.
    ASSERT_TRUE(test::WaitFor([&] {
        Step();
        return m_config->GetListsStillLoadingCount() == 0;
    }));
    const shared_ptr<VarType>& playerVar = m_config->GetVarType(VarDomainType::PLAYER, 0);
    ASSERT_TRUE(playerVar);
    EXPECT_EQ(playerVar->GetDefaultValue().GetInt(), -1);  // a boolean with the legacy default

    // A variable bit finds its base variable through the provider.
    ASSERT_TRUE(test::WaitFor([&] {
        Step();
        return m_config->GetVarBitType(0) != nullptr;
    }));
    // Compares pointers: the base variable is the very object the clan list returned above, not a
    // second copy decoded for the bit.
    EXPECT_EQ(m_config->GetVarBitType(0)->GetBaseVar(), clanVar);
    // Bits 4 to 7 are four bits, so the mask is (1 << 4) - 1 = 15. It is not shifted up to bit 4.
    EXPECT_EQ(m_config->GetVarBitType(0)->GetVarBitMask(), 15u);
    // A domain whose list was not asked for has nothing, without complaint.
    EXPECT_FALSE(m_config->GetVarType(VarDomainType::NPC, 0));
    EXPECT_EQ(m_config->GetVarPlayerTypeList(), m_config->GetList(CaskConfigGroup::VAR_PLAYER));

    // Usage of the on-demand lists; the packed one counts nothing.
    m_config->GetVarType(VarDomainType::CLAN, 1);
    {
        test::LogCapture log;
        m_config->DumpUsage();
        // Lookups that failed because of a pending download are counted apart, so this stays at 1
        // however many polls were needed above.
        EXPECT_TRUE(log.Contains("VAR_CLAN: 1 misses, "));
        EXPECT_TRUE(log.Contains("misses for loading"));  // the first lookups waited for the download
        EXPECT_FALSE(log.Contains("VAR_PLAYER:"));
    }
    m_config->ResetUsage();
    // The first capture ended with its block, so this one sees only the dump made after the reset.
    // A list with no counts gets no line at all.
    test::LogCapture log;
    m_config->DumpUsage();
    EXPECT_FALSE(log.Contains("VAR_CLAN:"));
}

// The same lookup is tolerated while the provider is still loading and reported as an assertion
// afterwards.
TEST_F(ConfigProviderTest, UnknownDomainsAreProgrammingErrorsOnlyOnceLoaded) {
    Start();
    // A domain object made here with id 3, not one of the predefined ones. The id reappears at the
    // end of the assertion message.
    const VarDomainType stranger(3, CaskConfigGroup::VAR_WORLD);
    test::AssertCapture asserts;
    EXPECT_FALSE(m_config->GetVarType(&stranger, 0));
    EXPECT_EQ(asserts.Count(), 0u);
    ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
    EXPECT_FALSE(m_config->GetVarType(&stranger, 0));
    EXPECT_EQ(asserts.LastMessage(), "ConfigProvider: Unsupported var domain type: 3");
}

// A strategy that world areas do not support must be reported and must leave the list unmade,
// rather than fall back to another strategy.
TEST_F(ConfigProviderTest, WorldAreasLoadOnlyWhole) {
    for (auto strategy : {configtype::NO_PRELOAD, configtype::PRELOAD_PACKED}) {
        m_strategies[CaskConfigGroup::WORLDAREATYPE->GetGroupID()] = strategy;
        // Start restarts the store before it replaces m_config, so the previous provider, built on
        // the store's provider, is dropped first. On the first pass m_config is null and this does
        // nothing.
        m_config.reset();
        Start();
        test::AssertCapture asserts;
        // The complaint comes while the lists are being made, so there is no need to run on to the
        // loaded stage.
        ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LISTING));
        ASSERT_GE(asserts.Count(), 1u);
        // Looks at the first assertion only; others may follow it, which is why the count above is
        // a lower bound.
        EXPECT_NE(asserts.Asserts()[0].message.find("Only the PRELOAD_ALL strategy is supported for WorldAreaTypeList"),
                  std::string::npos);
        EXPECT_EQ(m_config->GetList(CaskConfigGroup::WORLDAREATYPE), nullptr);
    }
}

// A type without support here is no programming error: it costs one log line, and loading still
// reaches its last stage.
TEST_F(ConfigProviderTest, TypesThisBuildLacksAreLoggedOnceAndNotMade) {
    m_strategies[CaskConfigGroup::SKYDECORTYPE->GetGroupID()] = configtype::NO_PRELOAD;
    Start();
    test::LogCapture log;
    ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
    // The exact count matters: the run takes many steps, and the message must not be repeated in
    // them.
    EXPECT_EQ(log.Count("SKYDECORTYPE records are not part of this build"), 1u);
    EXPECT_EQ(m_config->GetList(CaskConfigGroup::SKYDECORTYPE), nullptr);
}

// Runs the full set of loaders twice over the same provider, to show that Reload clears what the
// first round left behind.
TEST_F(ConfigProviderTest, ReloadRebuildsListsAndDeliversScriptsAgain) {
    m_strategies[CaskConfigGroup::VAR_CLAN->GetGroupID()] = configtype::NO_PRELOAD;
    Start(true);
    // Script loading adds loaders that need a decoder. They are made in the first step, so the
    // decoders must be in place before it; an empty ConfigDecoderInfo is enough.
    for (const CaskArchiveSettings* a :
         {CaskArchive::CASK_STYLESHEETS, CaskArchive::CASK_UI_ANIMATIONS, CaskArchive::CASK_CUTSCENES2D}) {
        m_config->SetDecoder(a, ConfigDecoderInfo());
    }
    Step();
    // Seven more than the four made without scripts.
    EXPECT_EQ(m_config->GetLoaderCount(), 11u);
    ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
    ASSERT_EQ(m_config->GetClientScripts().size(), 1u);
    // The two bytes the harness stores in group 0 of an archive.
    EXPECT_EQ(m_config->GetClientScripts()[0].GetSize(), 2u);
    ASSERT_EQ(m_config->GetInterfaces().size(), 1u);
    // Interfaces are held by group and then by file: one group with one file in it.
    EXPECT_EQ(m_config->GetInterfaces()[0].size(), 1u);
    // The quick chat lists read the delivered quick chat files.
    ASSERT_NE(m_config->GetQuickChatCatTypeList(), nullptr);
    ASSERT_EQ(m_config->GetQuickChat().size(), 1u);
    EXPECT_TRUE(m_config->GetQuickChatCatTypeList()->GetQuickChatCatType(0));
    EXPECT_NE(m_config->GetList(CaskConfigGroup::VAR_CLAN), nullptr);

    // Reload acts at once: the stage goes back, the lists are dropped and the file counts restart
    // at 0 before any further step. Pointers taken from GetList before this call must not be used
    // after it.
    m_config->Reload();
    EXPECT_EQ(m_config->GetStage(), ConfigProvider::STAGE_LOADERS);
    EXPECT_EQ(m_config->GetList(CaskConfigGroup::VAR_CLAN), nullptr);
    EXPECT_EQ(m_config->GetQuickChatPhraseTypeList(), nullptr);
    EXPECT_EQ(m_config->GetFilesToLoad(), 0);
    // Installed before the second run, so that an assertion from a loader meeting leftovers of the
    // first round would be counted.
    test::AssertCapture asserts;
    ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
    // The second set of loaders delivered into fresh entries.
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(m_config->GetClientScripts()[0].GetSize(), 2u);
    EXPECT_NE(m_config->GetList(CaskConfigGroup::VAR_CLAN), nullptr);
}

// Before server version 928 the table has no UI animation and 2-D cutscene
// archives: their loaders are not made, the others are.
TEST(ConfigProviderOlderServerTest, ArchivesTheTableLacksGetNoLoader) {
    // The connected version is a static shared by all tests in the process, so the old value is
    // kept and put back at the end.
    const int32_t version = Version::m_connectedServerVersion;
    // 927 is the last version before the two archives appear. It has to be set before Initialise,
    // which builds the table according to it.
    Version::m_connectedServerVersion = 927;
    CaskArchive::Initialise(nullptr);
    ASSERT_EQ(CaskArchive::CASK_UI_ANIMATIONS, nullptr);
    {
        // The inner block ends the lives of the provider and the config before
        // CaskArchive::Destroy takes away the settings they use.
        CaskEmptyResourceProvider empty;
        ConfigTypeListContainerStrategyArray strategies{};
        ConfigProvider config(empty, &Language::EN, &ModeGame::QUELLMARK, true, nullptr, strategies, true);
        // Only archives present in the table can be given a decoder; the handles of the two absent
        // ones are null.
        config.SetDecoder(CaskArchive::CASK_STYLESHEETS, ConfigDecoderInfo());
        config.SetDecoder(CaskArchive::CASK_VFX, ConfigDecoderInfo());
        test::AssertCapture asserts;
        config.MainLogic();
        EXPECT_EQ(asserts.Count(), 0u);
        // Eleven loaders with the full table, less the two whose archives are absent.
        EXPECT_EQ(config.GetLoaderCount(), 9u);
        // The empty provider serves no index, so none of the nine can tell yet how many files it
        // has to load.
        EXPECT_EQ(config.GetLoadersNotCounted(), 9);
    }
    CaskArchive::Destroy();
    EXPECT_EQ(CaskArchive::CASK_CONFIG, nullptr);  // no handle outlives its settings
    Version::m_connectedServerVersion = version;
}

// A loader that delivers through a decoder checks for it in its constructor, so a forgotten
// SetDecoder is noticed at once and not when data arrives.
TEST_F(ConfigProviderTest, DecoderLoadersNeedTheirDecoder) {
    Start();
    test::AssertCapture asserts;
    // Made directly, without stepping the provider, so the assertion captured last belongs to this
    // constructor.
    ConfigProviderMultiGroupSingleFileLoader loader(m_config.get(), m_store.provider.get(),
                                                    CaskArchive::CASK_STYLESHEETS);
    ASSERT_FALSE(asserts.Asserts().empty());
    EXPECT_EQ(asserts.Asserts().back().expression, "m_decoderInfo");
    EXPECT_EQ(asserts.LastMessage(), "the archive has no decoder in its config provider");
    EXPECT_TRUE(loader.Service());  // nothing to deliver to: done, not a crash
}

// File ids may have gaps. The loader must keep the ids usable as indices instead of packing the
// files together.
TEST_F(ConfigProviderTest, MultiFileGroupsKeepASlotForEveryFileId) {
    const uint32_t interfaces = CaskArchive::CASK_INTERFACES->GetArchiveID();
    // The index names files 0 and 2, and the two payloads below belong to them in that order.
    m_store.layouts[interfaces].groups = {test::IndexGroup(0, {0, 2})};
    m_store.groups[interfaces << 24 | 0] = test::StoredGroup({{0xA, 0xB}, {0xC, 0xD, 0xE}});
    Start();
    std::vector<std::vector<Packet>> out;
    ConfigProviderMultiGroupMultiFileLoader loader(m_config.get(), m_store.provider.get(),
                                                   CaskArchive::CASK_INTERFACES, out);
    ASSERT_TRUE(test::WaitFor([&] {
        m_store.Frame();
        return loader.Service();
    }));
    ASSERT_EQ(out.size(), 1u);
    // The highest file id is 2, so there are 2 + 1 = 3 slots, with an empty packet in the gap.
    ASSERT_EQ(out[0].size(), 3u);
    EXPECT_EQ(out[0][0].GetSize(), 2u);
    EXPECT_EQ(out[0][1].GetSize(), 0u);  // no file 1
    EXPECT_EQ(out[0][2].GetSize(), 3u);
    EXPECT_EQ(out[0][2].GetDataPtr()[0], 0xC);
    // Progress is 1 for this single group, although it holds two files.
    EXPECT_EQ(loader.GetFilesLoaded(), 1);
}

// Groups 0 to 5 of the style sheets, group 3 never arriving.
TEST_F(ConfigProviderTest, InOrderDecodersWaitForAGroupStillDownloading) {
    const uint32_t sheets = CaskArchive::CASK_STYLESHEETS->GetArchiveID();
    m_store.layouts[sheets].groups.clear();
    for (uint32_t g = 0; g < 6; ++g) {
        m_store.layouts[sheets].groups.push_back(test::IndexGroup(g, {0}));
        // Group 3 is listed in the index but has no bytes in the store, so the loader knows of it
        // and waits for it without end.
        if (g != 3) m_store.groups[sheets << 24 | g] = {uint8_t(g), 0xAA};
    }
    Start();
    // The same store and provider serve both passes; SetDecoder replaces the decoder of the pass
    // before.
    for (bool inOrder : {true, false}) {
        // The decoder given to the provider refers to this local set, so the archive must not be
        // serviced again once the pass is over.
        std::set<uint32_t> delivered;  // without the flag, in arrival order
        ConfigDecoderInfo info;
        info.inOrder = inOrder;
        info.decode = [&delivered](uint32_t, uint32_t group, uint32_t, uint32_t, const shared_ptr<Packet>&,
                                   const std::vector<shared_ptr<Packet>>*) {
            // insert reports false for a group already in the set, so this also checks that no
            // group is delivered twice.
            EXPECT_TRUE(delivered.insert(group).second);
        };
        m_config->SetDecoder(CaskArchive::CASK_STYLESHEETS, std::move(info));
        ConfigProviderMultiGroupSingleFileLoader loader(m_config.get(), m_store.provider.get(),
                                                        CaskArchive::CASK_STYLESHEETS);
        // In order, delivery stops at the gap: 0, 1 and 2 arrive, and 4 and 5 are held back behind
        // 3. Without the flag only 3 is missing.
        const std::set<uint32_t> expected = inOrder ? std::set<uint32_t>{0, 1, 2} : std::set<uint32_t>{0, 1, 2, 4, 5};
        ASSERT_TRUE(test::WaitFor([&] {
            m_store.Frame();
            EXPECT_FALSE(loader.Service());
            return delivered == expected;
        })) << inOrder << " delivered " << ::testing::PrintToString(delivered);
        // The wait above ends as soon as the sets match. Twenty more frames show that nothing
        // further slips out and that the loader still does not call itself finished.
        for (int i = 0; i < 20; ++i) {
            m_store.Frame();
            EXPECT_FALSE(loader.Service());
        }
        EXPECT_EQ(delivered, expected) << inOrder;
    }
}

TEST_F(ConfigProviderTest, FontMetricsComeWithTheTrueTypeSources) {
    const uint32_t metrics = CaskArchive::CASK_FONTMETRICSMW7->GetArchiveID();
    const uint32_t trueType = CaskArchive::CASK_TRUETYPEFONTS->GetArchiveID();
    // Metrics groups 0 and 2 leave a gap at 1. Group 0 keeps the bytes the harness gave it, so
    // only group 2 is written here.
    m_store.layouts[metrics].groups = {test::IndexGroup(0, {0}), test::IndexGroup(2, {0})};
    m_store.groups[metrics << 24 | 2] = {2, 0xAA};
    // The only TrueType group has id 1, so its position in the decoder's extra vector can be told
    // apart from plain arrival order.
    m_store.layouts[trueType].groups = {test::IndexGroup(1, {0})};
    m_store.groups[trueType << 24 | 1] = {0x54, 0x54, 0x46};
    Start();
    std::vector<std::array<uint32_t, 4>> calls;
    size_t sources = 0;
    uint8_t firstSourceByte = 0;
    ConfigDecoderInfo info;
    info.decode = [&](uint32_t groups, uint32_t group, uint32_t files, uint32_t file, const shared_ptr<Packet>&,
                      const std::vector<shared_ptr<Packet>>* extra) {
        calls.push_back({groups, group, files, file});
        sources = extra->size();
        // The extra vector is indexed by TrueType group id. Entries without a group are null,
        // hence the test before reading.
        if ((*extra)[1]) firstSourceByte = (*extra)[1]->GetDataPtr()[0];
    };
    m_config->SetDecoder(CaskArchive::CASK_FONTMETRICSMW7, std::move(info));
    ConfigProviderFontMetricsLoader loader(m_config.get(), m_store.provider.get(), CaskArchive::CASK_FONTMETRICSMW7,
                                           CaskArchive::CASK_TRUETYPEFONTS);
    test::LogCapture log;
    ASSERT_TRUE(test::WaitFor([&] {
        m_store.Frame();
        return loader.Service();
    }));
    ASSERT_EQ(calls.size(), 2u);
    // The first number is the highest group id plus one, 2 + 1 = 3, not the number of groups
    // present; the second is the group id.
    EXPECT_EQ(calls[1], (std::array<uint32_t, 4>{3, 2, 0, 2}));
    // TrueType group 1 is the highest, so the vector has 1 + 1 = 2 entries, the first of them
    // empty.
    EXPECT_EQ(sources, 2u);
    EXPECT_EQ(firstSourceByte, 0x54);
    // Two metrics groups and one TrueType group; the loader counts both archives together.
    EXPECT_EQ(loader.GetFilesToLoad(), 3);
    EXPECT_EQ(loader.GetFilesLoaded(), 3);
    EXPECT_TRUE(log.Contains("Loaded all font metric data for archive 58 (client.fonts.metrics.cask)"));
}

// A parameter type in the config archive (group 11, file id = record id)
// and an enum in its own archive (record 257: group 1, file 1).
TEST_F(ConfigProviderTest, RecordsByTypeOnceLoaded) {
    m_strategies[CaskConfigGroup::PARAMTYPE->GetGroupID()] = configtype::NO_PRELOAD;
    m_strategies[CaskConfigGroup::ENUMTYPE->GetGroupID()] = configtype::PRELOAD_PACKED;
    // The new group goes to the front because 11 is below the harness's 60, 66 and 69.
    auto& configGroups = m_store.layouts[kConfig].groups;  // ascending ids
    configGroups.insert(configGroups.begin(), test::IndexGroup(11, {0, 3}));
    // Payloads follow the file ids {0, 3}: the one with 9 is record 0 and the one with 4 is record
    // 3.
    m_store.groups[kConfig << 24 | 11] = test::StoredGroup({{2, 0, 0, 0, 9, 0}, {2, 0, 0, 0, 4, 0}});
    const uint32_t enums = CaskArchive::CASK_CONFIG_ENUM->GetArchiveID();
    // An enum id splits into group and file by 256: 257 = 1 * 256 + 1, which is group 1, file 1.
    m_store.layouts[enums].groups = {test::IndexGroup(0, {0}), test::IndexGroup(1, {0, 1})};
    m_store.groups[enums << 24 | 0] = {0};
    m_store.groups[enums << 24 | 1] = test::StoredGroup({{0}, {6, 0, 1, 0, 0, 0, 1, 0, 0, 0, 42, 0}});
    Start();
    // The status is returned as a pointer to one of the DataStatus constants, so the checks
    // compare addresses.
    const DataStatus* status = nullptr;
    // A null record alone does not say why it is missing; the status tells a list that is not
    // loaded yet from other cases.
    EXPECT_FALSE(m_config->GetConfig<ParamType>(3, &status));
    EXPECT_EQ(status, &DataStatus::NOTLOADED);
    ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
    // The parameter list is on demand, so its record may arrive only some steps after the loaded
    // stage.
    ASSERT_TRUE(test::WaitFor([&] {
        Step();
        return m_config->GetConfig<ParamType>(3, &status) != nullptr;
    }));
    EXPECT_EQ(status, &DataStatus::READY);
    EXPECT_EQ(m_config->GetConfig<ParamType>(3)->GetDefaultNumber(), 4);
    EXPECT_EQ(m_config->GetConfig<ParamType>(0)->GetDefaultNumber(), 9);
    // The packed enum list is in memory once preloading is over.
    ASSERT_TRUE(test::WaitFor([&] {
        Step();
        return m_config->GetListsStillLoadingCount() == 0;
    }));
    const shared_ptr<EnumType>& e = m_config->GetConfig<EnumType>(257, &status);
    ASSERT_TRUE(e);
    EXPECT_EQ(status, &DataStatus::READY);
    bool found = false;
    // Key 1 must map to the 42 stored in the second payload.
    EXPECT_EQ(e->GetOutputInner(found, 1).GetInt(), 42);
}

// Hitmark 0 is a family chosen by player variable 0: ids 10 and 11, default
// 12; the player variable list has variable 0.
TEST_F(ConfigProviderTest, MultiHitmarksFollowThePlayersVariable) {
    m_strategies[CaskConfigGroup::HITMARKTYPE->GetGroupID()] = configtype::NO_PRELOAD;
    m_strategies[CaskConfigGroup::VAR_PLAYER->GetGroupID()] = configtype::NO_PRELOAD;
    auto& configGroups = m_store.layouts[kConfig].groups;
    // 46 is below 60, so the front keeps the ids ascending.
    configGroups.insert(configGroups.begin(), test::IndexGroup(46, {0, 10, 11, 12}));
    m_store.groups[kConfig << 24 | 46] =
        test::StoredGroup({{18, 0xFF, 0xFF, 0, 0, 0, 12, 1, 0, 10, 0, 11, 0}, {9, 0, 10, 0}, {9, 0, 11, 0}, {9, 0, 12, 0}});
    Start();
    ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
    shared_ptr<HitmarkType> family;
    // The choice looks up other records through the provider, and a record still downloading would
    // give null. The variable and all four hitmarks are therefore brought into memory first.
    ASSERT_TRUE(test::WaitFor([&] {
        Step();
        family = m_config->GetConfig<HitmarkType>(0);
        return family && m_config->GetVarType(VarDomainType::PLAYER, 0) &&
               m_config->GetConfig<HitmarkType>(10) && m_config->GetConfig<HitmarkType>(11) &&
               m_config->GetConfig<HitmarkType>(12);
    }));
    VarContainerSparse vars;
    struct Case {
        int32_t value;
        int32_t duration;  // of the hitmark chosen
    };
    // Each hitmark's duration equals its own id, so the duration shows which was chosen. Values 0
    // and 1 pick ids 10 and 11; 2 and -1 lie outside the two choices and fall to the default 12.
    for (const Case& c : {Case{0, 10}, Case{1, 11}, Case{2, 12}, Case{-1, 12}}) {
        vars.SetVarValueByID(0, VarValue(c.value));
        const shared_ptr<HitmarkType> chosen = family->GetMultiHitmark(&vars, m_config.get());
        ASSERT_TRUE(chosen) << c.value;
        EXPECT_EQ(chosen->GetDuration(), c.duration) << c.value;
    }
}

// Quest 0 progresses in player variable 0 (start 1, end 5) and needs quest
// 1, which progresses in variable bit 0 (bits 4 to 7 of clan variable 1:
// not a player variable, so the bit reads through the clan value).
TEST_F(ConfigProviderTest, QuestsReadTheirProgressFromThePlayersVariables) {
    // All four lists are needed: the quests, both kinds of variable they read, and the clan
    // variable underneath the variable bit.
    for (const CaskConfigGroup* g : {CaskConfigGroup::QUESTTYPE, CaskConfigGroup::VAR_PLAYER, CaskConfigGroup::VAR_BIT,
                                     CaskConfigGroup::VAR_CLAN}) {
        m_strategies[g->GetGroupID()] = configtype::NO_PRELOAD;
    }
    auto& configGroups = m_store.layouts[kConfig].groups;
    configGroups.insert(configGroups.begin(), test::IndexGroup(35, {0, 1}));
    m_store.groups[kConfig << 24 | 35] = test::StoredGroup(
        {{1, 0, 'Q', 0, 3, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 5, 13, 1, 0, 1, 18, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 3, 0,
          11, 0},
         {4, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0}});
    Start();
    ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
    shared_ptr<QuestType> quest;
    // The quest checks read the variables through their types, so everything is waited for before
    // the first check.
    ASSERT_TRUE(test::WaitFor([&] {
        Step();
        quest = m_config->GetConfig<QuestType>(0);
        return quest && m_config->GetConfig<QuestType>(1) && m_config->GetVarType(VarDomainType::PLAYER, 0) &&
               m_config->GetVarBitType(0);
    }));
    EXPECT_EQ(quest->GetName(), "Q");
    // The record carries one text, Q, and both names return it.
    EXPECT_EQ(quest->GetSecondName(), "Q");
    VarContainerSparse vars;
    struct Case {
        int32_t value;
        bool started, finished;
    };
    // With start 1 and end 5, the value 0 is not started, 1 is started but not finished, and 5 is
    // both: the two limits themselves count.
    for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{5, true, true}}) {
        vars.SetVarValueByID(0, VarValue(c.value));
        EXPECT_EQ(quest->StartedQuest(vars), c.started) << c.value;
        EXPECT_EQ(quest->FinishedQuest(vars), c.finished) << c.value;
        // No case has the value 3, so the prerequisite is expected to be unmet each time.
        EXPECT_EQ(quest->CheckPreReqVarP(vars, 0), c.value == 3) << c.value;
    }
    EXPECT_FALSE(quest->CheckPreReqVarP(vars, 1));
    EXPECT_FALSE(quest->CheckPreReqVarBit(vars, 0));
    // The prerequisite quest is finished once its bit reaches 2.
    vars.SetVarValueByID(1, VarValue(int32_t(2 << 4)));
    // 2 << 4 = 32 puts 2 into bits 4 to 7, and (32 >> 4) & 15 = 2 reaches the end of quest 1.
    EXPECT_TRUE(quest->CheckPreReqQuest(vars, 0));
    // 1 << 4 = 16 reads back as 1, one short of the end.
    vars.SetVarValueByID(1, VarValue(int32_t(1 << 4)));
    EXPECT_FALSE(quest->CheckPreReqQuest(vars, 0));
    // The argument is a position among the prerequisites, not a quest id: position 0 is quest 1,
    // and no prerequisite stands at position 1.
    EXPECT_FALSE(quest->CheckPreReqQuest(vars, 1));
}

// Sequence 0 is in walk-merge group 0: its movement markers become 2.
TEST_F(ConfigProviderTest, SequencesFindTheirGroups) {
    // The groups are loaded whole while the sequences come on demand, so the wait below covers
    // both the preloading and the single sequence.
    m_strategies[CaskConfigGroup::SEQGROUPTYPE->GetGroupID()] = configtype::PRELOAD_ALL;
    m_strategies[CaskConfigGroup::SEQTYPE->GetGroupID()] = configtype::NO_PRELOAD;
    auto& configGroups = m_store.layouts[kConfig].groups;
    configGroups.insert(configGroups.begin() + 1, test::IndexGroup(77, {0}));  // after 66, before 69
    // Group ids must ascend in a layout. This sort settles the order, 60, 66, 69, 77, whatever the
    // position of the insert.
    std::sort(configGroups.begin(), configGroups.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    m_store.groups[kConfig << 24 | 77] = {2, 1, 3, 0};
    const uint32_t seqs = CaskArchive::CASK_CONFIG_SEQ->GetArchiveID();
    m_store.layouts[seqs].groups = {test::IndexGroup(0, {0})};
    m_store.groups[seqs << 24 | 0] = {24, 0, 0, 0};
    Start();
    ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
    ASSERT_TRUE(test::WaitFor([&] {
        Step();
        return m_config->GetListsStillLoadingCount() == 0 && m_config->GetConfig<SeqType>(0) != nullptr;
    }));
    const shared_ptr<SeqType>& seq = m_config->GetConfig<SeqType>(0);
    ASSERT_TRUE(seq->GetSeqGroup());
    EXPECT_TRUE(seq->GetSeqGroup()->IsWalkMerge());
    // Neither marker is set to 2 by the sequence itself; the value follows from its walk-merge
    // group.
    EXPECT_EQ(seq->GetPreanimMove(), 2);
    EXPECT_EQ(seq->GetPostanimMove(), 2);
    EXPECT_FALSE(seq->IsBlockingMovement(0));
}

// Item 0 is a members sword with parameters 0 (auto-disabled) and 3 (kept);
// item 1 the certificate look, item 2 the certificate of the sword; item 3
// is a ring of certificates of itself.
TEST_F(ConfigProviderTest, ItemsAreCompletedByTheirList) {
    m_strategies[CaskConfigGroup::OBJTYPE->GetGroupID()] = configtype::NO_PRELOAD;
    m_strategies[CaskConfigGroup::PARAMTYPE->GetGroupID()] = configtype::NO_PRELOAD;
    auto& configGroups = m_store.layouts[kConfig].groups;
    configGroups.insert(configGroups.begin(), test::IndexGroup(11, {0, 3}));
    m_store.groups[kConfig << 24 | 11] = test::StoredGroup({{0}, {4, 0}});  // 0 auto-disables, 3 does not
    const uint32_t objs = CaskArchive::CASK_CONFIG_OBJ->GetArchiveID();
    m_store.layouts[objs].groups = {test::IndexGroup(0, {0, 1, 2, 3})};
    m_store.groups[objs << 24 | 0] = test::StoredGroup({
        {2, 'S', 'w', 'o', 'r', 'd', 0, 12, 0, 0, 0, 100, 16, 36, 'W', 'i', 'e', 'l', 'd', 0, 249, 2, 0, 0, 0, 0, 0, 0,
         0, 1, 0, 0, 0, 3, 0, 0, 0, 7, 0},
        {1, 0, 50, 4, 1, 0, 0},
        {97, 0, 0, 98, 0, 1, 0},
        {97, 0, 3, 98, 0, 3, 0},
    });
    Start();
    ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
    // Item 2 is built from items 0 and 1, so the lookup succeeds only when those have arrived as
    // well.
    shared_ptr<ObjType> cert;
    ASSERT_TRUE(test::WaitFor([&] {
        Step();
        cert = m_config->GetConfig<ObjType>(2);
        return cert != nullptr;
    }));
    // The name and the cost of 100 are taken from the sword, while the model 50 and the zoom 256
    // come from item 1.
    EXPECT_EQ(cert->GetName(), "Sword");
    EXPECT_EQ(cert->GetModel(), 50);
    EXPECT_EQ(cert->GetZoom2D(), 256);
    EXPECT_EQ(cert->GetCost(), 100);
    EXPECT_EQ(cert->GetStackable(), 1);
    // A free world strips the members sword of its options and of the
    // auto-disabled parameter.
    const shared_ptr<ObjType>& sword = m_config->GetConfig<ObjType>(0);
    ASSERT_TRUE(sword);
    EXPECT_EQ(sword->GetIOps()[1], "Wield");
    // The change must reach records already built: the sword was just read with its Wield option,
    // and the next lookup that succeeds has to give the stripped form.
    m_config->SetMembersServer(false);
    shared_ptr<ObjType> free;
    ASSERT_TRUE(test::WaitFor([&] {
        Step();
        free = m_config->GetConfig<ObjType>(0);
        return free != nullptr;
    }));
    EXPECT_EQ(free->GetIOps()[1], "");
    // Neither Drop nor Take is written in the record. They are default options, and stripping
    // leaves them in place.
    EXPECT_EQ(free->GetIOps()[4], "Drop");
    EXPECT_EQ(free->GetOps()[2], "Take");
    ASSERT_TRUE(free->GetParams());
    // Of parameters 0 and 3 only 3 remains, with its value 7; the -1 below would be returned if it
    // were missing.
    EXPECT_EQ(free->GetParams()->size(), 1u);
    EXPECT_EQ(free->GetParam(3, -1), 7);
    // The ring never completes, and never recurses without end.
    test::LogCapture log;
    const DataStatus* status = nullptr;
    // Item 3 names itself as both its sources. The lookup must return null and log the ring
    // instead of following it.
    EXPECT_FALSE(m_config->GetConfig<ObjType>(3, &status));
    EXPECT_TRUE(log.Contains("is derived through a ring of items"));
}

// Unlike the early lookup that reports NOTLOADED, a lookup made after loading for a type whose
// list was never requested asserts.
TEST_F(ConfigProviderTest, LookingUpATypeWithoutListIsAProgrammingError) {
    Start();
    ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
    test::AssertCapture asserts;
    const DataStatus* status = nullptr;
    // The harness leaves the enum strategy at NOT_LOADED, so no list exists for it; 8 in the
    // message is the type's id.
    EXPECT_FALSE(m_config->GetConfig<EnumType>(0, &status));
    EXPECT_EQ(asserts.LastMessage(), "ConfigProvider: Unknown config type: 8");
}

TEST_F(ConfigProviderTest, DefaultsRecordsComeFromTheirGroups) {
    Start();
    test::LogCapture log;
    ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
    ASSERT_NE(m_config->GetGraphicsDefaults(), nullptr);
    // The 7 comes from the graphics record, the only one of the eight with content.
    EXPECT_EQ(m_config->GetGraphicsDefaults()->GetNpcChatTimeout(), 7);
    // This and the values checked below are not in the records. A record without content still
    // produces an object holding its built-in defaults.
    EXPECT_EQ(m_config->GetGraphicsDefaults()->GetMaxHitmarks(), 4);
    ASSERT_NE(m_config->GetMapDefaults(), nullptr);
    EXPECT_EQ(m_config->GetMapDefaults()->GetDefaultWaterType(), -1);
    EXPECT_NE(m_config->GetAudioDefaults(), nullptr);
    EXPECT_NE(m_config->GetWearposDefaults(), nullptr);
    EXPECT_NE(m_config->GetMiniMenuDefaults(), nullptr);
    EXPECT_NE(m_config->GetWorldMapDefaults(), nullptr);
    EXPECT_NE(m_config->GetCustomizationDefaults(), nullptr);
    ASSERT_NE(m_config->GetSkillDefaults(), nullptr);
    EXPECT_EQ(m_config->GetSkillDefaults()->GetSkillCount(), 0);
    EXPECT_TRUE(log.Contains("ConfigProvider: Loaded all data for archive: 28 (client.defaults.cask)"));
    // The player-group face reads the same record.
    PlayerGroupResourceProvider& face = *m_config;
    // Compares pointers: both interfaces hand out the same object.
    EXPECT_EQ(face.GetSkillDefaults(), m_config->GetSkillDefaults());
}

// A defaults group still downloading keeps the loader going; the others are
// provided once each.
TEST_F(ConfigProviderTest, DefaultsWaitForEveryGroup) {
    const uint32_t defaults = CaskArchive::CASK_DEFAULTS->GetArchiveID();
    // Removes the bytes but not the index entry, so the group still counts as one to load and
    // never arrives.
    m_store.groups.erase(defaults << 24 | uint32_t(DefaultsGroup::WORLDMAP));
    Start();
    ConfigProviderDefaultsLoader loader(m_config.get(), m_store.provider.get(), CaskArchive::CASK_DEFAULTS);
    ASSERT_TRUE(test::WaitFor([&] {
        m_store.Frame();
        EXPECT_FALSE(loader.Service());
        return m_config->GetCustomizationDefaults() != nullptr;
    }));
    // Gives the missing group twenty more frames, in which the loader must neither finish nor
    // count it.
    for (int i = 0; i < 20; ++i) {
        m_store.Frame();
        EXPECT_FALSE(loader.Service());
    }
    EXPECT_EQ(m_config->GetWorldMapDefaults(), nullptr);
    // All eight groups are expected, seven have come; the difference is the world map group.
    EXPECT_EQ(loader.GetFilesToLoad(), 8);
    EXPECT_EQ(loader.GetFilesLoaded(), 7);
}

// Group 0 builds and group 2 does not: only group 0 is kept; group 1, one
// byte long, is asked for again and keeps the loader going.
TEST_F(ConfigProviderTest, StateMachinesAreBuiltByTheInstalledFactory) {
    const uint32_t machines = CaskArchive::CASK_ANIMSTATEMACHINES->GetArchiveID();
    m_store.layouts[machines].groups = {test::IndexGroup(0, {0}), test::IndexGroup(2, {0})};
    m_store.groups[machines << 24 | 0] = {'{', '}'};
    m_store.groups[machines << 24 | 2] = {'x', 'x'};
    Start();
    std::vector<uint8_t> seen;
    // The factory is static, so it applies to all providers in the process. It accepts a packet
    // that starts with a brace and returns null for others, which stands for a build that failed.
    ConfigProvider::SetAnimationStateMachineFactory([&seen](Packet& packet) {
        seen.push_back(packet.GetDataPtr()[0]);
        return packet.GetDataPtr()[0] == '{'
                   ? make_shared<graphics::AnimationStateMachineProvider>()
                   : shared_ptr<graphics::AnimationStateMachineProvider>();
    });
    ConfigProviderAnimationStateMachineLoader loader(m_config.get(), m_store.provider.get(),
                                                     CaskArchive::CASK_ANIMSTATEMACHINES);
    test::LogCapture log;
    ASSERT_TRUE(test::WaitFor([&] {
        m_store.Frame();
        return loader.Service();
    }));
    // Must be cleared before the test returns: the factory refers to the local vector and would
    // otherwise be left for later tests.
    ConfigProvider::SetAnimationStateMachineFactory({});
    // Both packets reach the factory, in group order; a refusal of one would not stop the loading.
    EXPECT_EQ(seen, (std::vector<uint8_t>{'{', 'x'}));
    EXPECT_EQ(m_config->GetAnimationStateMachineCount(), 1u);
    EXPECT_TRUE(m_config->GetAnimationStateMachineProvider(0));
    EXPECT_FALSE(m_config->GetAnimationStateMachineProvider(2));
    // Counts the packets handled, including the refused one, so it is 2 although one state machine
    // is kept. Otherwise a bad packet would keep the loader going for ever.
    EXPECT_EQ(loader.GetFilesLoaded(), 2);
    EXPECT_TRUE(log.Contains("ConfigProvider: Loaded all animation state machine packets!"));
}

// The client's only config provider, over a provider that serves nothing.
TEST(ConfigProviderEmptyTest, OverAnEmptyProviderItWaitsAndAnswersNothing) {
    CaskArchive::Initialise(nullptr);
    {
        // Both objects live in this block so that they are gone before the archive table is
        // destroyed.
        CaskEmptyResourceProvider empty;
        ConfigTypeListContainerStrategyArray strategies{};
        ConfigProvider config(empty, &Language::EN, &ModeGame::QUELLMARK, true, nullptr, strategies, false);
        EXPECT_EQ(config.GetPreloadProgress(), 1.0f);
        ConfigDecoderInfo vfx;
        vfx.decode = [](uint32_t, uint32_t, uint32_t, uint32_t, const shared_ptr<Packet>&,
                        const std::vector<shared_ptr<Packet>>*) {};
        config.SetDecoder(CaskArchive::CASK_VFX, std::move(vfx));
        // A fixed number of steps, as there is no later state to wait for: without an index the
        // provider stays at the stage it enters in its first step.
        for (int i = 0; i < 20; ++i) config.MainLogic();
        EXPECT_EQ(config.GetStage(), ConfigProvider::STAGE_LISTS);
        // Lookups made while the provider is stuck give null, as they do during normal loading.
        EXPECT_FALSE(config.GetVarType(VarDomainType::PLAYER, 0));
        EXPECT_FALSE(config.GetVarBitType(0));
        EXPECT_EQ(config.GetFilesToLoad(), 0);
    }
    CaskArchive::Destroy();
}

}  // namespace
}  // namespace tvk::game
