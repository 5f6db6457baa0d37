#pragma once
// Client-script tests: scripts written by the fixture encoder into a
// client-script archive served from memory through the classic store, and a
// host that records what the runner asks of the client. Varcs are real
// client variables in a temporary home.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client_home.h"
#include "cachegen/client_script_encoder.h"
#include "cachegen/client_script_text.h"
#include "cachegen/group_encoder.h"
#include "cachegen/index_encoder.h"
#include "file_test_folder.h"
#include "hal/file/filename.h"
#include "quellclient/clientvars/client_var_values.h"
#include "quellclient/script/client_script.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/cask/tests/memory_loader.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace tvk::quellmark::test {

using cachegen::Op;
using cachegen::ScriptInstruction;
using cachegen::ScriptRecord;
using cachegen::Text;

constexpr int kScriptArchive = 12;

// A script of the given code and local counts.
inline ScriptRecord Script(std::string name, std::vector<ScriptInstruction> code, uint16_t intLocals = 0,
                           uint16_t stringLocals = 0) {
    ScriptRecord r;
    r.name = std::move(name);
    r.code = std::move(code);
    r.intLocals = intLocals;
    r.stringLocals = stringLocals;
    return r;
}

// Groups of one file each, by id (script numbers) or by name (trigger
// hashes); a group not held is "downloading" until delivered.
class ScriptArchive {
public:
    void AddById(int32_t id, const ScriptRecord& script, bool held = true) {
        m_groups[id] = {"", cachegen::EncodeClientScript(script), held};
    }
    void AddFile(int32_t id, const cachegen::Bytes& file) { m_groups[id] = {"", file, true}; }
    // A triggered script under the group named by its hash; ids from 30000.
    void AddByHash(int32_t hash, const ScriptRecord& script) {
        m_groups[m_nextNamed++] = {ScriptTriggerHelpers::HashToCaskGroupString(hash),
                                   cachegen::EncodeClientScript(script), true};
    }
    bool Build() {
        torvik3::CaskLoader::CaskForLoader& cask = m_loader.Open(kScriptArchive);
        cachegen::IndexLayout layout;
        layout.names = true;
        for (const auto& [id, group] : m_groups) {
            const cachegen::Bytes container =
                cachegen::EncodeContainer(cachegen::Compression::GZIP, cachegen::ChunkGroupFiles({group.file}, 1));
            cachegen::IndexGroup entry;
            entry.id = id;
            entry.nameHash = group.name.empty() ? 0 : cachegen::NameHash(group.name);
            entry.crc = cachegen::Crc32(container);
            layout.groups.push_back(entry);
            m_containers[id] = container;
            if (group.held) m_loader.m_store[{kScriptArchive, id}] = container;
        }
        const bool ok = cask.LoadIndex(
            GamePacket(cachegen::EncodeContainer(cachegen::Compression::NONE, cachegen::EncodeIndex(layout))));
        ClientScript::SetArchive(&cask);
        return ok;
    }
    // The download of a group arrives.
    void Deliver(int32_t id) { m_loader.Deliver({kScriptArchive, id}, m_containers[id]); }
    // Every script in its readable form, for a failing test to show.
    void PrintScripts(std::ostream& out) const {
        for (const auto& [id, group] : m_groups)
            out << "script group " << id << (group.name.empty() ? "" : " \"" + group.name + "\"") << ":\n"
                << cachegen::DisassembleClientScript(group.file);
    }

private:
    struct Group {
        std::string name;
        cachegen::Bytes file;
        bool held = true;
    };
    std::map<int32_t, Group> m_groups;
    std::map<int32_t, cachegen::Bytes> m_containers;
    int32_t m_nextNamed = 30000;
    torvik3::test::MemoryLoader m_loader;
};

class RecordingHost : public ScriptHost {
public:
    ClientVarValues* GetClientVarValues() override { return m_varcs.get(); }
    const game::VarContainerSparse* GetVarContainer() override { return m_vars; }
    void ClientVar(int32_t id) override { m_changedVars.push_back(id); }
    void AddChat(int32_t type, const std::string& sender, const std::string& text) override {
        m_chat.push_back(std::to_string(type) + "|" + sender + "|" + text);
    }
    bool IsLive() override { return m_live; }
    std::shared_ptr<vd2lib::IfType> GetComponent(int32_t id, int32_t subId) override {
        const auto found = m_components.find({id, subId});
        return found != m_components.end() ? found->second : nullptr;
    }
    int32_t GetComponentSubId(const vd2lib::IfType& c) override { return Field(m_subIds, c); }
    int32_t GetComponentObjId(const vd2lib::IfType& c) override { return Field(m_objIds, c); }
    int32_t GetComponentOverlayId(const vd2lib::IfType& c) override { return Field(m_overlayIds, c); }
    bool OpenInterface(int32_t group, std::vector<OnLoadHook>& hooks) override {
        m_opened.push_back(group);
        const auto found = m_onLoad.find(group);
        if (found == m_onLoad.end()) return false;
        hooks = found->second;
        return true;
    }
    void IfButtonX(int32_t op, const std::shared_ptr<vd2lib::IfType>& c, const std::string& text,
                   int32_t obj) override {
        m_ops.push_back(std::to_string(op) + ":" + std::to_string(c->m_id) + ":" + text + ":" + std::to_string(obj));
        m_opsWhileRunning += g_SRStatics.IsExecuting() ? 1 : 0;
    }
    void CloseModal() override {
        ++m_closes;
        m_closesWhileRunning += g_SRStatics.IsExecuting() ? 1 : 0;
    }
    int32_t GetObjCategory(int32_t obj) override {
        const auto found = m_objCategories.find(obj);
        return found != m_objCategories.end() ? found->second : -1;
    }
    int32_t GetMapElementCategory(int32_t type) override {
        const auto found = m_elementCategories.find(type);
        return found != m_elementCategories.end() ? found->second : -1;
    }
    std::shared_ptr<vd2lib::IfType> GetParentInterface(const std::shared_ptr<vd2lib::IfType>& c) override {
        return c ? GetComponent(c->m_id, -1) : nullptr;
    }
    std::shared_ptr<vd2lib::IfType> GetOverlayLayer(int32_t) override { return nullptr; }
    void ComponentUpdated(const std::shared_ptr<vd2lib::IfType>& c) override { m_updated.push_back(c); }
    void QueueHookRequest(const HookReq& request) override { m_queuedHooks.push_back(request); }
    void LayOutComponent(const std::shared_ptr<vd2lib::IfType>& c) override { m_laidOut.push_back(c->m_id); }
    void LayOutSubcomponents(const std::shared_ptr<vd2lib::IfType>& c) override { m_laidOutBelow.push_back(c->m_id); }
    void DestroyOverlay(int32_t index) override { m_destroyedOverlays.push_back(index); }
    void SetFocusedComponent(const std::shared_ptr<vd2lib::IfType>& c) override { m_focused = c; }
    void ClearFocusedComponent() override {
        ++m_focusClears;
        m_focused.reset();
    }
    std::shared_ptr<vd2lib::IfType> GetFocusedComponent() override { return m_focused; }
    // The client's records, when a test gives them.
    highlight::HighlightManager* GetHighlightManager() override { return m_highlights; }
    objtags::ObjTagManager* GetObjTagManager() override { return m_objTags; }
    DBTableIndexCache* GetDBTableIndexCache() override { return m_dbIndexes; }
    loottracker::LootTrackerSaveHandler* GetLootTrackerSaveHandler() override { return m_lootTracker; }
    HiscoresManager* GetHiscoresManager() override { return m_hiscores; }
    const jstring::PixfontGeneric* GetFont(int32_t group) override { return group == m_fontGroup ? m_font : nullptr; }
    const vd2lib::PlayerModel* GetLocalPlayerModel() override { return m_localModel; }

    // A component the host knows, with its sub-id and object.
    std::shared_ptr<vd2lib::IfType> Component(int32_t id, int32_t subId = -1, int32_t obj = -1) {
        auto c = std::make_shared<vd2lib::IfType>(id);
        m_components[{id, subId}] = c;
        m_subIds[c.get()] = subId;
        m_objIds[c.get()] = obj;
        return c;
    }

    std::unique_ptr<ClientVarValues> m_varcs;
    const game::VarContainerSparse* m_vars = nullptr;
    bool m_live = false;
    std::vector<int32_t> m_changedVars;
    std::vector<std::string> m_chat;
    std::map<std::pair<int32_t, int32_t>, std::shared_ptr<vd2lib::IfType>> m_components;
    std::map<const vd2lib::IfType*, int32_t> m_subIds, m_objIds, m_overlayIds;
    std::map<int32_t, std::vector<OnLoadHook>> m_onLoad;
    std::map<int32_t, int32_t> m_objCategories, m_elementCategories;
    std::vector<int32_t> m_opened;
    std::vector<std::shared_ptr<vd2lib::IfType>> m_updated;
    std::vector<HookReq> m_queuedHooks;
    std::vector<int32_t> m_laidOut, m_laidOutBelow, m_destroyedOverlays;
    std::shared_ptr<vd2lib::IfType> m_focused;
    int m_focusClears = 0;
    highlight::HighlightManager* m_highlights = nullptr;
    objtags::ObjTagManager* m_objTags = nullptr;
    DBTableIndexCache* m_dbIndexes = nullptr;
    loottracker::LootTrackerSaveHandler* m_lootTracker = nullptr;
    HiscoresManager* m_hiscores = nullptr;
    std::vector<std::string> m_ops;
    int m_opsWhileRunning = 0;
    int m_closes = 0;
    int m_closesWhileRunning = 0;
    // The one font group the host has, and the local player's appearance.
    int32_t m_fontGroup = -1;
    const jstring::PixfontGeneric* m_font = nullptr;
    const vd2lib::PlayerModel* m_localModel = nullptr;

private:
    static int32_t Field(const std::map<const vd2lib::IfType*, int32_t>& m, const vd2lib::IfType& c) {
        const auto found = m.find(&c);
        return found != m.end() ? found->second : -1;
    }
};

// For the tests that run scripts through a client's own host: the
// interpreter as the runner's engine, over an emptied script cache...
inline void UseInterpreter() {
    ClientScript::ResetCache();
    g_SRStatics.SetEngine(&g_interpreterEngine);
}
// ... and at the end (the archive's scripts printed when the test failed)
// no engine, no archive and an empty cache again.
inline void EndInterpreter(const ScriptArchive& archive, bool failed) {
    if (failed) archive.PrintScripts(std::cout);
    g_SRStatics.SetEngine(nullptr);
    ClientScript::SetArchive(nullptr);
    ClientScript::ResetCache();
}

// Installs the archive (built on first run), the host and the interpreter;
// removes them again afterwards.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        VovoVodur3Cache::SetLoggedInAccountId("7");
        m_host.m_varcs = std::make_unique<ClientVarValues>(ClientVarDefinitions {{false, false, false, false}, {}, 3}, "");
        ClientScript::ResetCache();
        // Subjects another test pointed the interpreter at are not this one's.
        g_SRStatics.ResetActiveSubjects();
        g_SRStatics.SetHost(&m_host);
        g_SRStatics.SetEngine(&g_interpreterEngine);
    }
    void TearDown() override {
        if (HasFailure()) m_archive.PrintScripts(std::cout);
        g_SRStatics.SetHost(nullptr);
        g_SRStatics.SetEngine(nullptr);
        g_SRStatics.ResetActiveSubjects();
        g_SRStatics.m_ifCloseDisallowed = false;
        ScriptRunnerImpl::ResetCommandHandlers();
        ClientScript::SetArchive(nullptr);
        ClientScript::ResetCache();
        ClientVarCache::m_var.Clear();
        m_host.m_varcs.reset();
        VovoVodur3Cache::ClearLoggedInAccountId();
    }
    void Build() { ASSERT_TRUE(m_archive.Build()); }
    // Runs script id as a plain hook with these arguments after it.
    void RunHook(int32_t id, std::vector<HookArg> args = {}, int32_t maxOps = ScriptRunner::DEFAULT_MAX_OPS) {
        HookReq request;
        request.m_args.emplace_back(id);
        for (HookArg& a : args) request.m_args.push_back(std::move(a));
        ScriptRunner::ExecuteScript(request, maxOps);
    }
    // The int stack after a run, bottom first (emptied).
    static std::vector<int32_t> TakeInts() {
        std::vector<int32_t> out(size_t(g_SRStatics.GetIntStackSize()));
        for (size_t i = out.size(); i-- > 0;) out[i] = g_SRStatics.PopInt();
        return out;
    }
    static std::vector<std::string> TakeStrings() {
        std::vector<std::string> out(size_t(g_SRStatics.GetStringStackSize()));
        for (size_t i = out.size(); i-- > 0;) out[i] = g_SRStatics.PopString();
        return out;
    }
    // Runs a script written in its readable form as a hook, each under a
    // new id; fails the test when the text does not parse.
    void RunText(const std::string& text) {
        ScriptRecord record;
        std::string error;
        ASSERT_TRUE(cachegen::ParseScriptText(text, record, error)) << error << "\n" << text;
        m_archive.AddById(m_nextTextId, record);
        Build();
        RunHook(m_nextTextId++);
    }

    tvk::test::ClientHome m_home;
    ScriptArchive m_archive;
    RecordingHost m_host;
    int32_t m_nextTextId = 20000;
};

}  // namespace tvk::quellmark::test
