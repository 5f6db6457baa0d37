/*
 * Registers factories for the two audio tasks with a task runner, checking each name first so that
 * a repeated call changes nothing.
 */
#include "hal/audio/audio_tasks.h"

#include "hal/audio/mixer_worker.h"
#include "hal/audio/workers/vorbis_worker.h"
#include "hal/task/task_runner.h"

namespace tvk::hal::audio {

void DeclareAudioTasks(TaskRunner& runner) {
    if (!runner.IsTaskDeclared(MixerWorker::TASK_NAME)) {
        // Each run of the factory makes a new worker.
        runner.DeclareTask(MixerWorker::TASK_NAME, "", [] { return static_cast<Task*>(new MixerWorker()); });
    }
    if (!runner.IsTaskDeclared(workers::VorbisWorker::TASK_NAME)) {
        runner.DeclareTask(workers::VorbisWorker::TASK_NAME, "",
                           [] { return static_cast<Task*>(new workers::VorbisWorker()); });
    }
}

}  // namespace tvk::hal::audio
