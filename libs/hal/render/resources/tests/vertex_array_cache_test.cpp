// The vertex-array-object cache on Mesa: sharing per configuration, ageing
// on an injected clock, invalidation by destroyed buffers and deleting the
// bound object.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include "hal/render/buffers/tests/draw_test_fixture.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/resources/vertex_array_object.h"
#include "hal/render/state/draw_call_state.h"
#include "log_capture.h"

namespace tvk::render {
namespace {

// Fake time in seconds. SetUp puts it back to 100, so one test's advance does not carry over into
// the next.
float g_now = 100.0f;
float TestClock() { return g_now; }

class VertexArrayCacheTest : public test::DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        if (IsSkipped()) return;
        // The skip leaves SetUp here, but TearDown still runs, so restoring the clock there must
        // also work when none was installed.
        if (!Caps().m_GLUseVertexArrayObjects) GTEST_SKIP() << "no vertex array objects";
        g_now = 100.0f;
        // Has to come before the first bind, because Bind() stamps each object with Now() and the
        // ageing test compares against that stamp.
        VAOManager::SetClock(&TestClock);
        ASSERT_TRUE(m_decl.Create(PositionElements(), 1));
        const float positions[6] = {-1, -1, 0, 1, 1, -1};
        ASSERT_TRUE(m_vertices.Create(sizeof(positions), 0, positions));
        // The same contents as m_vertices in a separate buffer. The cache key holds buffer
        // pointers and names, not contents, so this one gives a different key.
        ASSERT_TRUE(m_otherVertices.Create(sizeof(positions), 0, positions));
    }
    void TearDown() override {
        // The clock is a static of the manager and would outlive this fixture if it were not
        // restored.
        VAOManager::SetClock(nullptr);
        DrawFixture::TearDown();
    }
    // Binds the state through the back end, registering its object.
    void Bind(InputAssemblerState& state) { Primary().GetImmediateContext().SetInputAssemblerState(&state); }
    static void Collect() { VAOManager::Instance().GarbageCollect(); }

    VertexDeclaration m_decl;
    VertexBuffer m_vertices;
    VertexBuffer m_otherVertices;
};

TEST_F(VertexArrayCacheTest, TheDefaultObjectIsNameOne) {
    EXPECT_EQ(Primary().GetImmediateContext().GetDefaultVAO().GetNativeVAO(), 1u);
    // A null state falls back to the default object, so the state cache must show name 1 and not
    // 0.
    Primary().SetInputAssemblerState(nullptr);
    EXPECT_EQ(Primary().GetImmediateContext().GetStateCache().m_VAO, 1u);
}

TEST_F(VertexArrayCacheTest, StatesOverTheSameInputShareOneObject) {
    InputAssemblerState first, second, third;
    first.SetVertexStreamData(&m_decl, &m_vertices);
    second.SetVertexStreamData(&m_decl, &m_vertices);
    third.SetVertexStreamData(&m_decl, &m_otherVertices);
    Bind(first);
    // Builds a key equal to the first state's, so it takes over that object. The third state
    // differs in its buffer, which leaves two entries for three states.
    Bind(second);
    Bind(third);
    ASSERT_TRUE(first.GetVAO());
    EXPECT_EQ(first.GetVAO(), second.GetVAO());
    EXPECT_NE(first.GetVAO(), third.GetVAO());
    EXPECT_EQ(VAOManager::Instance().GetCacheSize(), 2u);
    EXPECT_NE(first.GetNativeVAO(), 1u);
}

TEST_F(VertexArrayCacheTest, IdleObjectsHeldOnlyByTheCacheAreCollected) {
    InputAssemblerState kept, dropped, recent;
    kept.SetVertexStreamData(&m_decl, &m_vertices);
    dropped.SetVertexStreamData(&m_decl, &m_otherVertices);
    Bind(kept);
    Bind(dropped);
    dropped.ResetVAO();  // only the cache holds it now
    EXPECT_EQ(VAOManager::Instance().GetCacheSize(), 2u);
    // At 109 the test is 100 + 10 < 109, which is false, so neither object is old enough.
    g_now += 9.0f;
    Collect();
    EXPECT_EQ(VAOManager::Instance().GetCacheSize(), 2u);
    // At 111 the test 110 < 111 holds for both objects, but `kept` still has a reference of its
    // own and so stays in the cache.
    g_now += 2.0f;  // 11 s after the binds
    Collect();
    EXPECT_EQ(VAOManager::Instance().GetCacheSize(), 1u);
    EXPECT_TRUE(kept.GetVAO());
    EXPECT_TRUE(kept.GetVAO()->IsValid());
    EXPECT_EQ(VAOManager::Instance().Get(kept), kept.GetVAO());
    EXPECT_FALSE(VAOManager::Instance().Get(dropped));
}

TEST_F(VertexArrayCacheTest, DestroyedBufferInvalidatesOnlyTheObjectsUsingIt) {
    VertexBuffer doomed;
    const float positions[6] = {};
    ASSERT_TRUE(doomed.Create(sizeof(positions), 0, positions));
    InputAssemblerState usesDoomed, usesOther;
    usesDoomed.SetVertexStreamData(&m_decl, &doomed);
    usesOther.SetVertexStreamData(&m_decl, &m_vertices);
    Bind(usesDoomed);
    Bind(usesOther);
    // Binds the default object first, so the collection below does not delete an object that is
    // still bound.
    Primary().SetInputAssemblerState(nullptr);
    doomed.Destroy();
    Collect();
    // The state still holds the object after the collection. Only its OpenGL name has become 0,
    // which is why the pointer can be followed here.
    EXPECT_FALSE(usesDoomed.GetVAO()->IsValid());
    EXPECT_TRUE(usesOther.GetVAO()->IsValid());
    // A rebuilt buffer: the state makes its object again in place.
    ASSERT_TRUE(doomed.Create(sizeof(positions), 0, positions));
    usesDoomed.SetVertexStreamData(&m_decl, &doomed);
    Bind(usesDoomed);
    EXPECT_TRUE(usesDoomed.GetVAO()->IsValid());
}

TEST_F(VertexArrayCacheTest, DeletingTheBoundObjectWarnsAndBindsTheDefault) {
    InputAssemblerState state;
    state.SetVertexStreamData(&m_decl, &m_vertices);
    Bind(state);
    const uint32_t name = state.GetNativeVAO();
    ASSERT_EQ(Primary().GetImmediateContext().GetStateCache().m_VAO, name);
    // Starts after the bind, so only lines logged from here on are counted.
    test::LogCapture log;
    state.GetVAO()->Destroy();
    EXPECT_EQ(log.Count("Deleting VAO " + std::to_string(name) + " while bound!"), 1u);
    EXPECT_EQ(Primary().GetImmediateContext().GetStateCache().m_VAO, 1u);
    // Asks OpenGL itself, since the state cache could hold 1 while the real binding had fallen to
    // 0.
    GLint bound = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(bound, 1);
}

TEST_F(VertexArrayCacheTest, EqualDeclarationKeepsTheObjectAndAChangedBufferDropsIt) {
    VertexDeclaration sameLayout;
    ASSERT_TRUE(sameLayout.Create(PositionElements(), 1));
    InputAssemblerState state;
    state.SetVertexStreamData(&m_decl, &m_vertices);
    Bind(state);
    // This extra reference keeps the object alive, so the pointer comparison below cannot match a
    // new object at a reused address.
    const shared_ptr<VertexArrayObject> vao = state.GetVAO();
    ASSERT_TRUE(vao);
    // Another declaration object with an equal layout: the state compares layouts here, not
    // addresses.
    state.SetVertexStreamData(&sameLayout, &m_vertices);
    EXPECT_EQ(state.GetVAO(), vao);
    // The reference goes as soon as the buffer changes, before any new bind.
    state.SetVertexStreamData(&sameLayout, &m_otherVertices);
    EXPECT_FALSE(state.GetVAO());
}

}  // namespace
}  // namespace tvk::render
