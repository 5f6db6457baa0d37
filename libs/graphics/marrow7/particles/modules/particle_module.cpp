/*
 * Turns a type code from a record into an empty module, and holds what the module types share:
 * their names, the debug collector lookup and the random generator. A new module still needs
 * LoadFromPacket before it can tick.
 */
#include "graphics/marrow7/particles/modules/particle_module.h"

#include "graphics/marrow7/particles/modules/effector_modules.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "graphics/marrow7/particles/modules/flow_module.h"
#include "graphics/marrow7/particles/modules/motion_modules.h"
#include "graphics/marrow7/particles/modules/visual_modules.h"

namespace tvk::graphics::particlemodules {

// Indexed by ModuleType, so the order must follow the enum: code 3 gives TRIGGERPLANE.
const char* const ModuleTypeIdNames[MODULE_TYPE_COUNT] = {
    "FLOW", "COLOUR", "GRAVITY", "TRIGGERPLANE", "ATTRACTOR", "ROTATION",
    "SCALE", "NOISE", "FLIPBOOK", "ACCELERATION", "LIGHTING",
};

DebugPrimitiveCollectorBasic* Module::DebugCollector(ModuleType type) {
    return m_debugRender[size_t(type)] ? DebugPrimitiveCollectorBasic::GetCollector("") : nullptr;
}

// Needs no lock, as each thread has its own generator. All start from the same seeds, so two
// threads draw the same sequence.
math::Random& ModuleRng() {
    thread_local math::Random rng(123456789, 31415821);
    return rng;
}

// The caller owns the returned module. A code such as 11 matches no case and falls through to
// null.
Module* CreateModule(uint8_t typeCode) {
    switch (ModuleType(typeCode)) {
        case ModuleType::FLOW: return new Flow();
        case ModuleType::COLOUR: return new Colour();
        case ModuleType::GRAVITY: return new Gravity();
        case ModuleType::TRIGGERPLANE: return new TriggerPlane();
        case ModuleType::ATTRACTOR: return new Attractor();
        case ModuleType::ROTATION: return new Rotation();
        case ModuleType::SCALE: return new Scale();
        case ModuleType::NOISE: return new Noise();
        case ModuleType::FLIPBOOK: return new Flipbook();
        case ModuleType::ACCELERATION: return new Acceleration();
        case ModuleType::LIGHTING: return new Lighting();
    }
    return nullptr;
}

}  // namespace tvk::graphics::particlemodules
