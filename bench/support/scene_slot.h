#pragma once
// The render device is one a process, and a program holds the benchmarks of
// many subjects, interleaved in any order: at most one subject's scene (its
// window, device and what it made on them) is alive at a time. Acquiring
// another subject's scene ends the current one first; a subject that makes
// its device within one benchmark calls End before it does; the program's
// main ends the last scene after the run.
namespace tvk::bench {

class SceneSlot {
public:
    // The scene of kind Scene, made (default-constructed) if another kind or
    // none is current.
    template <class Scene>
    static Scene& Acquire() {
        Slot& slot = TheSlot();
        if (slot.key != KeyOf<Scene>()) {
            End();
            Scene* scene = new Scene();
            slot.scene = scene;
            slot.key = KeyOf<Scene>();
            slot.end = [](void* held) { delete static_cast<Scene*>(held); };
        }
        return *static_cast<Scene*>(slot.scene);
    }
    // The current scene if it is of kind Scene, else null.
    template <class Scene>
    static Scene* Current() {
        Slot& slot = TheSlot();
        return slot.key == KeyOf<Scene>() ? static_cast<Scene*>(slot.scene) : nullptr;
    }
    static void End() {
        Slot& slot = TheSlot();
        if (slot.scene == nullptr) return;
        void* scene = slot.scene;
        void (*end)(void*) = slot.end;
        slot = Slot();
        end(scene);
    }

private:
    struct Slot {
        void* scene = nullptr;
        const void* key = nullptr;
        void (*end)(void*) = nullptr;
    };
    static Slot& TheSlot() {
        static Slot slot;
        return slot;
    }
    // One address a kind: a key without run-time type information.
    template <class Scene>
    static const void* KeyOf() {
        static const char key = 0;
        return &key;
    }
};

// A base, listed before GraphicsApp (whose constructor makes the render
// device), that ends the current scene first.
struct EndsCurrentScene {
    EndsCurrentScene() { SceneSlot::End(); }
};

}  // namespace tvk::bench
