#pragma once
// GPU timing for the benchmarks that measure a pass against a full-screen
// copy in the same run: the targets they draw into, the time-elapsed query
// over one piece of work, and the comparison loop.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdint>

#include "hal/render/targets/render_targets.h"

namespace tvk::bench {

// A colour target of the format, with a depth-stencil one when asked; null
// when the device cannot make them.
inline shared_ptr<render::RenderTargets> GpuBenchTargets(const char* name, uint32_t width, uint32_t height,
                                                         render::Format format, bool depth) {
    render::Texture::Desc colour;
    colour.m_Width = width;
    colour.m_Height = height;
    colour.m_Format = format;
    render::Texture::Desc depthDesc = colour;
    depthDesc.m_Format = depth ? render::FORMAT_D24_S8_UINT : render::FORMAT_UNKNOWN;
    auto set = make_shared<render::RenderTargets>();
    if (!set->Create(name, render::TEXTURE_TYPE_2D, &colour, 1, depthDesc,
                     render::RenderTargets::FORCE_SYNCHRONOUS_ALLOW_CREATION_FAILURE)) {
        return nullptr;
    }
    return set;
}

// The nanoseconds the GPU spent on what `work` issues.
template <class Work>
uint64_t GpuTime(GLuint query, Work&& work) {
    glBeginQuery(GL_TIME_ELAPSED, query);
    work();
    glEndQuery(GL_TIME_ELAPSED);
    GLuint64 ns = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &ns);
    return uint64_t(ns);
}

// Each iteration runs `before` untimed, then `path` and `baseline` timed on
// the GPU; the iteration's time is the path's. Counters: path_gpu_ns,
// baseline_gpu_ns and speed_ratio (baseline time over path time).
template <class Before, class Path, class Baseline>
void MeasureGpuAgainstBaseline(benchmark::State& state, GLuint query, Before&& before, Path&& path,
                               Baseline&& baseline) {
    double pathNs = 0.0, baselineNs = 0.0;
    for (auto _ : state) {
        before();
        const uint64_t pathTime = GpuTime(query, path);
        const uint64_t baselineTime = GpuTime(query, baseline);
        state.SetIterationTime(double(pathTime) * 1e-9);
        pathNs += double(pathTime);
        baselineNs += double(baselineTime);
    }
    const double n = double(state.iterations());
    state.counters["path_gpu_ns"] = pathNs / n;
    state.counters["baseline_gpu_ns"] = baselineNs / n;
    state.counters["speed_ratio"] = pathNs > 0.0 ? baselineNs / pathNs : 0.0;
}

}  // namespace tvk::bench
