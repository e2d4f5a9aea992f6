/*
 * Times the matrix product, the inverse and quaternion interpolation on fixed inputs. The matrix
 * cases work in place, so each iteration starts from a fresh matrix and its construction or copy
 * is part of the time.
 */
#include <benchmark/benchmark.h>

#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"

namespace {

core::Matrix4<float> SampleMatrix() {
    core::Matrix4<float> m;
    m.Translate(1, 2, 3).Rotate(1, 1, 0, 0.4f).Scale(2, 3, 4);
    return m;
}

void BM_MatrixProduct(benchmark::State& state) {
    const core::Matrix4<float> a = SampleMatrix();
    core::Matrix4<float> b = SampleMatrix();
    // Makes the second operand differ from the first, so the product isn't a matrix times itself.
    b.Transpose();
    for (auto _ : state) {
        core::Matrix4<float> m = a;
        m.MultRight(b);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_MatrixProduct);

// An identity-kind accumulator costs a copy, not a product.
void BM_MatrixProductIdentityOperand(benchmark::State& state) {
    const core::Matrix4<float> b = SampleMatrix();
    for (auto _ : state) {
        core::Matrix4<float> m;
        m.MultRight(b);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_MatrixProductIdentityOperand);

void BM_MatrixInverse(benchmark::State& state) {
    const core::Matrix4<float> a = SampleMatrix();
    for (auto _ : state) {
        // Without the fresh copy, each pass would invert the previous result and swing between the
        // matrix and its inverse, gathering rounding error.
        core::Matrix4<float> m = a;
        m.Invert();
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_MatrixInverse);

void BM_Slerp(benchmark::State& state) {
    const core::Quaternion<float> a(core::Rotation4<float>(0, 1, 0, 0.3f));
    const core::Quaternion<float> b(core::Rotation4<float>(1, 0, 0, 2.1f));
    float t = 0.01f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(core::Slerp(a, b, t));
        // Keeps t between 0.01 and about 0.99, so the end points 0 and 1 are not timed.
        t = t > 0.98f ? 0.01f : t + 0.01f;
    }
}
BENCHMARK(BM_Slerp);

} // namespace
