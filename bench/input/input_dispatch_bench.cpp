// Cost of one key press and release through the input system, with the
// developer tools' named handlers in front of the client's handler.
#include <benchmark/benchmark.h>

#include "hal/input/input.h"
#include "hal/input/input_handler.h"
#include "hal/input/input_state.h"

namespace {

void BM_KeyPressThroughNamedHandlers(benchmark::State& state) {
    using tvk::input::InputHandler;
    tvk::input::Input input;
    InputHandler client, debugui, tweaky, console;
    // All four handlers share this one callback for presses and releases. They are given its
    // address, so it has to outlive their use of it.
    InputHandler::KeyFn pass = [](int) { return false; };
    for (InputHandler* h : {&client, &debugui, &tweaky, &console}) {
        h->RegisterKeyDown(&pass);
        h->RegisterKeyUp(&pass);
    }
    input.SetDefaultInputHandler(&client);
    input.RegisterInputHandler("0debugui", &debugui);
    input.RegisterInputHandler("1tweaky", &tweaky);
    input.RegisterInputHandler("2console", &console);
    int code = 0;
    for (auto _ : state) {
        input.OnKeyDown(code);
        input.OnKeyUp(code);
        // Each key is released before the next is pressed. The mask keeps codes in 0 to 127: after
        // 127, (127 + 1) & 127 gives 0.
        code = (code + 1) & 127;
    }
    benchmark::DoNotOptimize(tvk::input::InputState::IsAnyKeyDown());
    // The callback is declared after the handlers and so is destroyed before them; they are reset
    // while it still exists.
    for (InputHandler* h : {&client, &debugui, &tweaky, &console}) {
        h->Reset();
    }
}
BENCHMARK(BM_KeyPressThroughNamedHandlers);

void BM_MouseMoveToDefaultHandler(benchmark::State& state) {
    using tvk::input::InputHandler;
    tvk::input::Input input;
    InputHandler client;
    InputHandler::MouseFn pass = [](float, float) { return false; };
    client.RegisterMouseMove(&pass);
    input.SetDefaultInputHandler(&client);
    float x = 0;
    for (auto _ : state) {
        input.OnMouseMove(x, 10.0f);
        // The position changes between rounds while y stays at 10: the first moves go to x = 0, 1
        // and 2.
        x += 1.0f;
    }
    client.Reset();
}
BENCHMARK(BM_MouseMoveToDefaultHandler);

}  // namespace
