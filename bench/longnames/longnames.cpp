// Every step of the load and the exit save that sees a tank name, with names of 9 to 100,000
// characters in all four tanks: whether a long name costs anything a person would notice.

#include "storage/deliverylog.h"
#include "storage/private/carryover.h"
#include "storage/tankfiles.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

mtbe::tankset TanksNamed(std::int64_t length) {
    mtbe::tankset tanks;
    std::string name;
    while (static_cast<std::int64_t>(name.size()) < length)
        name += "R\xC3\xA9gulier 5, "; // UTF-8, one byte each in Windows-1252 but for the é
    name.resize(static_cast<std::size_t>(length));
    tanks.tankname = {name, name, name, name};
    tanks.afterpct = {4, 1, 0, 2.5f};
    tanks.refills = {9, 1, 0, -3};
    return tanks;
}

mtbe::DataFolder FolderAt(const QString& path) {
    return {path, [] { return QDateTime(QDate(2026, 12, 18), QTime(9, 30)); }};
}

void WriteCarryOver(benchmark::State& state) {
    const mtbe::tankset tanks = TanksNamed(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(mtbe::CarryOverBytes(tanks));
}

void ReadCarryOver(benchmark::State& state) {
    const QByteArray bytes = mtbe::CarryOverBytes(TanksNamed(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(mtbe::ReadCarryOver(bytes));
}

void LogRecordName(benchmark::State& state) {
    const mtbe::tankset tanks = TanksNamed(state.range(0));
    for (auto _ : state) {
        mtbe::logrecord record;
        record.tankname = mtbe::LogName(tanks.tankname[0]);
        benchmark::DoNotOptimize(mtbe::EncodeLogRecord(record));
    }
}

// The whole load at the first show of the calculation screen, file reading included.
void LoadFill(benchmark::State& state) {
    QTemporaryDir dir;
    mtbe::TankFiles files(FolderAt(dir.path()));
    if (files.save(TanksNamed(state.range(0)))) {
        state.SkipWithError("previous.txt could not be written for the load");
        return;
    }
    for (auto _ : state) {
        mtbe::tankset tanks;
        benchmark::DoNotOptimize(files.load(tanks));
    }
}

// The whole exit save, syncs included, in a folder on the disk of the build.
void ExitSave(benchmark::State& state) {
    QTemporaryDir dir(QStringLiteral("bench-longnames-XXXXXX"));
    mtbe::TankFiles files(FolderAt(dir.path()));
    const mtbe::tankset tanks = TanksNamed(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(files.save(tanks));
}

} // namespace

BENCHMARK(WriteCarryOver)->Arg(9)->Arg(10'000)->Arg(100'000);
BENCHMARK(ReadCarryOver)->Arg(9)->Arg(10'000)->Arg(100'000);
BENCHMARK(LogRecordName)->Arg(9)->Arg(10'000)->Arg(100'000);
BENCHMARK(LoadFill)->Arg(9)->Arg(10'000)->Arg(100'000);
BENCHMARK(ExitSave)->Arg(9)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(50);

BENCHMARK_MAIN();
