"""Turns the figures of one bench/run into the Markdown table of docs/performance.md."""

import argparse
import json
import os
import platform
import statistics
import subprocess
from pathlib import Path


def median_and_quartiles(values):
    low, _, high = statistics.quantiles(values, n=4, method="inclusive")
    return statistics.median(values), low, high


def readable_time(time, unit):
    """Google Benchmark's time in the largest unit that keeps it at 1 or more."""
    nanoseconds = time * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[unit]
    for name, size in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if nanoseconds >= size:
            return f"{nanoseconds / size:.1f} {name}"
    return f"{nanoseconds:.1f} ns"


def pair_ratios(rounds, side, figure, baseline_side, baseline_figure):
    return [r[side][figure] / r[baseline_side][baseline_figure] for r in rounds]


def compared(label, rounds, side, figure, baseline_side, baseline_figure, baseline_label, unit,
             scale=1.0):
    """The first cells of a row: the two medians and the median ratio of the pairs; gives
    them with the ratio."""
    program = statistics.median(r[side][figure] for r in rounds) * scale
    baseline = statistics.median(r[baseline_side][baseline_figure] for r in rounds) * scale
    ratio, low, high = median_and_quartiles(
        pair_ratios(rounds, side, figure, baseline_side, baseline_figure))
    # Three decimals, so that a ratio just above its target does not print as the target.
    return (f"| {label} | {program:.1f} {unit} | {baseline:.1f} {unit} ({baseline_label}) | "
            f"{ratio:.3f} ({low:.2f} to {high:.2f}) |"), ratio


def row(label, rounds, side, figure, baseline_side, baseline_figure, baseline_label, target,
        unit, scale=1.0):
    cells, ratio = compared(label, rounds, side, figure, baseline_side, baseline_figure,
                            baseline_label, unit, scale)
    holds = "yes" if ratio <= target else "no"
    return f"{cells} {target:g} | {holds} |"


def size(path):
    return f"{os.path.getsize(path):,}"


def windows_table(startup_path, installer, zip_file, programs):
    """The Windows program under wine against the text window, the two packages' sizes and
    the size of every DLL they carry."""
    with open(startup_path) as startup:
        figures = json.load(startup)
    rounds = figures["rounds"]
    load_before, load_after = figures["load_average"]
    print()
    print(f"Windows program under wine ({wine_version()}), started from the deployed folder; "
          f"{len(rounds)} interleaved rounds after one warm-up; load average "
          f"{load_before:.1f} before, {load_after:.1f} after.")
    print()
    print("| measure | program, median | baseline, median | program / baseline, median of "
          "pairs (quartiles) |")
    print("|---|---|---|---|")
    print(compared('exec to "splash" mapped, under wine', rounds, "program", "start_ms", "text",
                   "start_ms", "text window start, same Qt", "ms")[0])
    print()
    print("| file | bytes |")
    print("|---|---|")
    print(f"| installer ({os.path.basename(installer)}) | {size(installer)} |")
    print(f"| zip ({os.path.basename(zip_file)}) | {size(zip_file)} |")
    for dll in sorted(Path(programs).rglob("*.dll")):
        print(f"| {dll.relative_to(programs).as_posix()} | {size(dll)} |")


def wine_version():
    return subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()


def benchmark_medians(core):
    """The median over the repetitions of every case of one benchmark program, by name."""
    return {b["run_name"]: (b["real_time"], b["time_unit"]) for b in core["benchmarks"]
            if b.get("aggregate_name") == "median"}


def machine(work):
    with open("/proc/cpuinfo") as cpuinfo:
        model = next((line.split(":", 1)[1].strip() for line in cpuinfo
                      if line.startswith("model name")), "unknown CPU")
    filesystem = subprocess.run(["df", "--output=fstype", work], capture_output=True,
                                text=True).stdout.split()[-1]
    return (f"{model}, {os.cpu_count()} logical CPUs, Linux {platform.release()}, "
            f"data files on {filesystem}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--startup", required=True, help="JSON written by startup/measure.py")
    parser.add_argument("--core", required=True, help="JSON written by the core benchmark")
    parser.add_argument("--benchmarks", nargs="+", required=True,
                        help="JSON of every Google Benchmark program, the core one included")
    parser.add_argument("--calculate", required=True, help="name of the CalculateTank benchmark")
    parser.add_argument("--logarithms", required=True, help="name of the three-logarithm one")
    parser.add_argument("--work", required=True, help="the folder the data files were on")
    parser.add_argument("--windows", nargs=4,
                        metavar=("STARTUP", "INSTALLER", "ZIP", "PROGRAMS"),
                        help="JSON written by startup/measure_windows.py, the installer, the "
                        "zip and the deployed folder of the Windows programs")
    args = parser.parse_args()

    with open(args.startup) as startup:
        figures = json.load(startup)
    rounds = figures["rounds"]
    load_before, load_after = figures["load_average"]
    with open(args.core) as core_file:
        core = json.load(core_file)
    times = benchmark_medians(core)
    calculate, unit = times[args.calculate]
    logarithms, logarithm_unit = times[args.logarithms]
    if unit != logarithm_unit:
        raise SystemExit(f"{args.calculate} in {unit}, {args.logarithms} in {logarithm_unit}")
    core_ratio = calculate / logarithms

    print(f"Machine: {machine(args.work)}; X server Xvfb 1280x1024x24 with openbox; "
          f"{len(rounds)} interleaved rounds after one warm-up; load average "
          f"{load_before:.1f} before, {load_after:.1f} after.")
    print()
    print("| measure | program, median | baseline, median | program / baseline, median of "
          "pairs (quartiles) | target | holds |")
    print("|---|---|---|---|---|---|")
    print(row('exec to "splash" mapped', rounds, "program", "start_ms", "bare", "start_ms",
              "bare window start", 1.15, "ms"))
    print(row('exec to "splash" mapped', rounds, "program", "start_ms", "text", "start_ms",
              "text window start", 1.1, "ms"))
    print(row('"Go" to "MTBE Calculation Form" mapped', rounds, "program", "go_ms", "bare",
              "start_ms", "bare window start", 1.5, "ms"))
    print(row("peak RSS, full run", rounds, "program", "peak_rss_kib", "bare", "peak_rss_kib",
              "bare window", 1.2, "MiB", 1 / 1024))
    print(row("peak RSS, full run", rounds, "program", "peak_rss_kib", "text", "peak_rss_kib",
              "text window", 1.1, "MiB", 1 / 1024))
    print(row('"Exit Program" click to process end', rounds, "program", "exit_ms",
              "save_baseline", "exit_ms", "QSaveFile + 4 appends", 1.3, "ms"))
    holds = "yes" if core_ratio <= 3 else "no"
    print(f"| CalculateTank | {calculate:.1f} {unit} | {logarithms:.1f} {unit} "
          f"(three logarithms) | {core_ratio:.2f} | 3 | {holds} |")
    for path in args.benchmarks:
        with open(path) as benchmark_file:
            medians = benchmark_medians(json.load(benchmark_file))
        name = os.path.splitext(os.path.basename(path))[0]
        print()
        print(f"{name}, median of the repetitions:")
        print()
        print("| benchmark | time |")
        print("|---|---|")
        for case, (time, unit) in medians.items():
            print(f"| {case} | {readable_time(time, unit)} |")
    if args.windows:
        windows_table(*args.windows)

if __name__ == "__main__":
    main()
