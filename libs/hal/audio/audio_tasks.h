#pragma once
// The task names the engine audio library starts under: the renderer adds
// the "MixerWorker" task as it is made, and each of its Vorbis decoders a
// "VorbisWorker" task, and the task runner starts neither unless its name
// was declared first. Whoever starts the audio system declares them here.
namespace tvk {
class TaskRunner;
}

namespace tvk::hal::audio {

// Declares "MixerWorker" and "VorbisWorker" on `runner`, each only when it
// is not declared yet, so a factory some caller put there first is kept.
void DeclareAudioTasks(TaskRunner& runner);

}  // namespace tvk::hal::audio
