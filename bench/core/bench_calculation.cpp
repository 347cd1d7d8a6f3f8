// CalculateTank next to the three logarithms it cannot avoid, on the same column.
#include "core/calculation.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>

namespace {

const std::string Remaining = "800";
const std::string Delivered = "200";
const std::string DeliveredPct = "0";
const std::string BeforePct = "5";

void CalculateTankOnColumn(benchmark::State& state) {
    // Built once outside the loop, so its construction is not timed and each pass works on the
    // same set.
    mtbe::tankset tanks;
    for (auto _ : state) {
        auto changes = mtbe::CalculateTank(Remaining, Delivered, DeliveredPct, BeforePct,
                                           mtbe::TankRecord(tanks, 0));
        benchmark::DoNotOptimize(changes);
        // Makes the compiler treat memory as read and written here, so stores into tanks are not
        // dropped as unused.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CalculateTankOnColumn);

void ThreeLogarithmsOnColumn(benchmark::State& state) {
    double threshold = 0.6;
    float beforepct = 5.0f;
    float ratio = 800.0f / (800.0f + 200.0f);
    for (auto _ : state) {
        // Hidden from the optimiser so each log is computed on every pass.
        benchmark::DoNotOptimize(threshold);
        benchmark::DoNotOptimize(beforepct);
        benchmark::DoNotOptimize(ratio);
        // With these inputs (ln 0.6 - ln 5) / ln 0.8 is about 9.5: 5 times 0.8 to the power 9.5
        // gives 0.6. The casts select the double overload of std::log.
        double quotient = (std::log(threshold) - std::log(static_cast<double>(beforepct))) /
                          std::log(static_cast<double>(ratio));
        benchmark::DoNotOptimize(quotient);
    }
}
BENCHMARK(ThreeLogarithmsOnColumn);

void CalculateFourColumns(benchmark::State& state) {
    // The first column repeats the single-column input, the third has no delivery, and the fourth
    // holds text in place of a number.
    const std::array<mtbe::ColumnTexts, mtbe::TankCount> columns = {{
        {"Regular", "800", "200", "0", "5"},
        {"Premium", "50", "950", "20", "20"},
        {"Mid-grade", "100", "0", "5", "11"},
        {"Diesel", "100", "enter value", "0", "5"},
    }};
    mtbe::tankset tanks;
    for (auto _ : state) {
        auto changes = mtbe::Calculate(columns, tanks);
        benchmark::DoNotOptimize(changes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CalculateFourColumns);

} // namespace

BENCHMARK_MAIN();
