/*
 * Checks that the audio tasks are registered under their names with working factories, and that
 * registering leaves earlier declarations alone. Each test uses a runner of its own, so no
 * declaration carries over from one to the next.
 */
#include "hal/audio/audio_tasks.h"

#include <gtest/gtest.h>

#include <memory>

#include "hal/audio/mixer_worker.h"
#include "hal/audio/workers/vorbis_worker.h"
#include "hal/task/task_runner.h"

namespace {

using tvk::Task;
using tvk::TaskRunner;
using tvk::hal::audio::DeclareAudioTasks;
using tvk::hal::audio::MixerWorker;
using tvk::hal::audio::workers::VorbisWorker;

TEST(DeclareAudioTasks, DeclaresBothNamesWithFactoriesThatMakeTasks) {
    TaskRunner runner;
    // Proves that the runner starts without the names, so the declarations found below come from
    // DeclareAudioTasks.
    ASSERT_FALSE(runner.IsTaskDeclared(MixerWorker::TASK_NAME));
    ASSERT_FALSE(runner.IsTaskDeclared(VorbisWorker::TASK_NAME));
    DeclareAudioTasks(runner);
    for (const char* name : {MixerWorker::TASK_NAME, VorbisWorker::TASK_NAME}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(runner.IsTaskDeclared(name));
        // The factory returns a bare pointer that the caller owns; the unique_ptr deletes the
        // task.
        std::unique_ptr<Task> made(runner.GetTaskFactory(name)());
        EXPECT_NE(made, nullptr);
    }
}

// A caller that declared one of the names first keeps its own factory; the
// other name is still declared, and a second call changes nothing.
TEST(DeclareAudioTasks, KeepsAFactoryDeclaredBefore) {
    struct Case {
        const char* first;
        const char* other;
    };
    // Both orders are tried, since finding one name taken must not keep the other from being
    // declared.
    const Case kCases[] = {{MixerWorker::TASK_NAME, VorbisWorker::TASK_NAME},
                           {VorbisWorker::TASK_NAME, MixerWorker::TASK_NAME}};
    for (const auto& [first, other] : kCases) {
        SCOPED_TRACE(first);
        TaskRunner runner;
        // Returning null marks this factory: the real ones make a task, so a null result below
        // shows that it was not replaced.
        runner.DeclareTask(first, "", [] { return static_cast<Task*>(nullptr); });
        DeclareAudioTasks(runner);
        DeclareAudioTasks(runner);
        EXPECT_EQ(runner.GetTaskFactory(first)(), nullptr);
        ASSERT_TRUE(runner.IsTaskDeclared(other));
        std::unique_ptr<Task> made(runner.GetTaskFactory(other)());
        EXPECT_NE(made, nullptr);
    }
}

}  // namespace
