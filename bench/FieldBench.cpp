/*
 * Times copies and fills of single-value and list fields. The copy cases build source and target
 * before the timed loop, so an iteration pays for the assignment alone and, from the second one
 * on, writes over a target that already holds the value. The append cases start a new list in each
 * iteration, so growth from empty is timed too. Results go through DoNotOptimize so that the
 * compiler can't drop the work.
 */
#include <benchmark/benchmark.h>

#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Matrix4.h"
#include "core/math/Vec3.h"

#include <string>
#include <vector>

namespace {

using namespace core;

void BM_SFVec3fCopy(benchmark::State& state) {
    SF<Vec3<float>> source(Vec3<float>(1, 2, 3));
    SF<Vec3<float>> target;
    for (auto _ : state) {
        target.SetValue(source);
        benchmark::DoNotOptimize(target.GetValue());
    }
}
BENCHMARK(BM_SFVec3fCopy);

void BM_SFMatrix4fCopy(benchmark::State& state) {
    SF<Matrix4<float>> source;
    source.GetValue().Translate(1, 2, 3);
    SF<Matrix4<float>> target;
    for (auto _ : state) {
        target.Assign(source, nullptr);
        benchmark::DoNotOptimize(target.GetValue());
    }
}
BENCHMARK(BM_SFMatrix4fCopy);

// Whole-value copy of a point list.
void BM_MFVec3fCopy(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    MF<Vec3<float>> source(std::vector<Vec3<float>>(count, Vec3<float>(1, 2, 3)));
    MF<Vec3<float>> target;
    for (auto _ : state) {
        target.SetValue(source);
        benchmark::DoNotOptimize(target.GetValue().data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(count * sizeof(Vec3<float>)));
}
// With the default multiplier of 8 this runs 8, 64, 512, 4096, 32768 and 65536 points.
BENCHMARK(BM_MFVec3fCopy)->Range(8, 1 << 16);

// Appending one value at a time, as readers fill lists.
void BM_MFFloatAppend(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        MF<float> list;
        for (size_t i = 0; i < count; ++i)
            list.Append(static_cast<float>(i));
        benchmark::DoNotOptimize(list.GetValue().data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
    // The Complexity(oN) fit on the registration needs this size for each run.
    state.SetComplexityN(static_cast<int64_t>(count));
}
BENCHMARK(BM_MFFloatAppend)->RangeMultiplier(8)->Range(8, 1 << 18)->Complexity(benchmark::oN);

void BM_MFBoolAppend(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        MF<bool> list;
        // Values alternate from false, since 0 & 1 is 0 and 1 & 1 is 1.
        for (size_t i = 0; i < count; ++i)
            list.Append((i & 1) != 0);
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_MFBoolAppend)->Range(8, 1 << 16);

void BM_MFStringCopy(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    // At 37 characters a string is past the inline buffer of the common standard libraries (15 or
    // 22), so its text lies on the heap.
    MFString source(std::vector<std::string>(count, "http://example.org/textures/brick.png"));
    MFString target;
    for (auto _ : state) {
        target.SetValue(source);
        benchmark::DoNotOptimize(target.GetValue().data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_MFStringCopy)->Range(1, 1 << 12);

} // namespace
