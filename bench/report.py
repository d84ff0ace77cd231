#!/usr/bin/env python3
"""Runs the benchmarks on one generated game and prints every figure as a ratio to the floor and
to the best peer, the targets beside them. See bench/README.md.

Usage: bench/report.py [BUILD_DIR] (default build-bench). Environment: VELMORA_BENCH_PARAGRAPHS
(default 10000), VELMORA_BENCH_MIN_TIME (seconds per benchmark, default 1).
"""
import json
import os
import resource
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build-bench")
bin_dir = os.path.join(build, "bin")
paragraphs = int(os.environ.get("VELMORA_BENCH_PARAGRAPHS", "10000"))
min_time = os.environ.get("VELMORA_BENCH_MIN_TIME", "1")


def benchmark_runs(program, game, options, extra_env=None):
    """Runs a Google Benchmark program on the game with `options`: each run as (name, kind,
    wall seconds, CPU seconds), kind "iteration" or an aggregate, and the run's context."""
    out = tempfile.mktemp(suffix=".json")
    env = dict(os.environ, VELMORA_BENCH_GAME=game, VELMORA_BENCH_PARAGRAPHS=str(paragraphs))
    env.update(extra_env or {})
    subprocess.run([os.path.join(bin_dir, program)] + options +
                   [f"--benchmark_out={out}", "--benchmark_out_format=json"],
                   env=env, check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        data = json.load(f)
    os.unlink(out)
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    runs = [(b["name"].replace("/real_time", ""), b.get("run_type", "iteration"),
             b["real_time"] * scale[b["time_unit"]], b["cpu_time"] * scale[b["time_unit"]])
            for b in data["benchmarks"]]
    return runs, data["context"]


def run_benchmarks(program, game, extra_env=None):
    runs, context = benchmark_runs(program, game, [f"--benchmark_min_time={min_time}"], extra_env)
    return {name: (wall, cpu) for name, _kind, wall, cpu in runs}, context


def save_spread(game):
    """The saves and their floor repeated in a random interleaving, so that each repetition of a
    save runs beside repetitions of the floor under the same load: min, median and max wall time
    of each, in seconds."""
    runs, _ = benchmark_runs("velmora_bench", game, [
        "--benchmark_filter=^(Floor/AtomicRewrite|Editor/Save|Editor/SaveParagraph)/real_time$",
        "--benchmark_repetitions=12", "--benchmark_enable_random_interleaving=true",
        "--benchmark_min_time=0.2", "--benchmark_report_aggregates_only=false"])
    times = {}
    for name, kind, wall, _cpu in runs:
        if kind == "iteration":
            times.setdefault(name, []).append(wall)
    spread = {}
    for name, walls in times.items():
        walls.sort()
        spread[name] = (walls[0], walls[len(walls) // 2], walls[-1])
    return spread


def editor_response(game, runs=10):
    """Each editor action's longest UI-thread event and time until settled (velmora_editor_response)."""
    program = os.path.join(bin_dir, "velmora_editor_response")
    if not os.path.exists(program):
        return []
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", VELMORA_BENCH_GAME=game)
    out = subprocess.run([program, str(runs)], env=env, check=True, capture_output=True,
                         text=True).stdout
    return [json.loads(line) for line in out.splitlines()]


def process_floor(game, runs=30):
    """`velmora get` of one paragraph as a whole process against `cat` of the same file, the runs
    interleaved: median CPU and wall time of each."""
    velmora = os.path.join(bin_dir, "velmora")
    if not os.path.exists(velmora):
        return
    middle = str(paragraphs // 2)
    samples = {"velmora get": [], "cat": []}
    commands = {"velmora get": [velmora, "get", game, middle, "Text"], "cat": ["cat", game]}
    for _ in range(runs):
        for name, command in commands.items():
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            start = time.monotonic()
            subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
            wall = time.monotonic() - start
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
            samples[name].append((cpu, wall))

    def med(values):
        values = sorted(values)
        return values[len(values) // 2]

    cpu = {n: med([c for c, _ in v]) for n, v in samples.items()}
    wall = {n: med([w for _, w in v]) for n, v in samples.items()}
    print(f"\n`velmora get` of one paragraph as a whole process against `cat` of the file, "
          f"{runs} interleaved runs, medians: CPU {cpu['velmora get'] * 1e3:.1f} ms against "
          f"{cpu['cat'] * 1e3:.1f} ms ({cpu['velmora get'] / cpu['cat']:.2f} x), wall "
          f"{wall['velmora get'] * 1e3:.1f} ms against {wall['cat'] * 1e3:.1f} ms "
          f"({wall['velmora get'] / wall['cat']:.2f} x); target <= 2 x")


def peak_rss_kb(command, env=None):
    """Peak resident memory of a child, through a fresh Python so earlier children do not count."""
    probe = ("import resource,subprocess,sys;"
             "subprocess.run(sys.argv[1:],stdout=subprocess.DEVNULL,stderr=subprocess.DEVNULL);"
             "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    out = subprocess.run([sys.executable, "-c", probe] + command, env=env, check=True,
                         capture_output=True, text=True).stdout
    return int(out.strip())


def main():
    folder = tempfile.mkdtemp(prefix="velmora-report-")
    game = os.path.join(folder, "game.pgt")
    subprocess.run([os.path.join(bin_dir, "velmora_gen"), "--paragraphs", str(paragraphs),
                    "--seed", "1", game], check=True)
    store, context = run_benchmarks("velmora_bench", game)
    window = {}
    if os.path.exists(os.path.join(bin_dir, "velmora_bench_editor_window")):
        window, _ = run_benchmarks("velmora_bench_editor_window", game,
                                   {"QT_QPA_PLATFORM": "offscreen"})
    peer = json.loads(subprocess.run([sys.executable, os.path.join(root, "bench",
                                                                    "configparser_peer.py"), game, "3"],
                                     check=True, capture_output=True, text=True).stdout)
    results = dict(store)
    results.update(window)
    results["configparser/LoadGet"] = (peer["load_get"], None)
    results["configparser/LoadSetSave"] = (peer["load_set_save"], None)

    read_floor = results["Floor/ReadFile"][0]
    write_floor = results["Floor/AtomicRewrite"][0]
    read_peer = min(results["SimpleIni/LoadGet"][0], results["configparser/LoadGet"][0])
    write_peer = min(results["SimpleIni/LoadSetSave"][0], results["configparser/LoadSetSave"][0])

    rows = [
        ("Player/LadujParagraf/changed:0", "read", "<= 2x read floor"),
        ("Player/LadujParagraf/changed:1", "read", "<= 2x read floor"),
        ("Store/ReadString/changed:0", "read", "< best peer"),
        ("Store/ReadString/changed:1", "read", "< best peer"),
        ("Store/ReadSections/changed:0", "read", "< best peer"),
        ("Store/ReadSections/changed:1", "read", "< best peer"),
        ("Editor/Open", "read", "< best peer"),
        ("EditorWindow/Open", "read", "< 0.25 s"),
        ("Store/WriteString", "write", "< best peer"),
        ("Editor/Save", "write", "< best peer"),
        ("Editor/SaveParagraph", "write", "<= 2x rewrite floor"),
        ("EditorWindow/Save", "write", ""),
        ("EditorWindow/SaveParagraph", "write", "<= 2x rewrite floor"),
        ("Floor/ReadFile", "read", ""),
        ("Floor/AtomicRewrite", "write", ""),
        ("SimpleIni/LoadGet", "read", ""),
        ("SimpleIni/LoadSetSave", "write", ""),
        ("configparser/LoadGet", "read", ""),
        ("configparser/LoadSetSave", "write", ""),
    ]
    print(f"game: {paragraphs} paragraphs, {os.path.getsize(game)} bytes; "
          f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    print(f"{'benchmark':34} {'wall ms':>10} {'cpu ms':>9} {'x floor':>8} {'x peer':>8}  target")
    for name, kind, target in rows:
        if name not in results:
            continue
        wall, cpu = results[name]
        floor = read_floor if kind == "read" else write_floor
        best = read_peer if kind == "read" else write_peer
        cpu_text = f"{cpu * 1e3:9.3f}" if cpu is not None else f"{'':>9}"
        print(f"{name:34} {wall * 1e3:10.3f} {cpu_text} {wall / floor:8.2f} {wall / best:8.3f}  {target}")

    response = editor_response(game)
    if response:
        print("\neditor window: longest UI-thread event per action (target <= 50 ms), and the time "
              "until the window settled (saves written, checker and map done)")
        print(f"{'action':34} {'longest ms':>10} {'median':>8} {'settled ms':>10}  target")
        for row in response:
            verdict = "met" if row["longest_ms"] <= 50 else "MISSED"
            print(f"{row['action']:34} {row['longest_ms']:10.2f} {row['longest_median_ms']:8.2f} "
                  f"{row['settled_median_ms']:10.2f}  <= 50 ms: {verdict}")

    spread = save_spread(game)
    print("\nsaves beside their floor, 12 repetitions each in a random interleaving "
          "(wall ms: min / median / max, max over min)")
    for name in ("Floor/AtomicRewrite", "Editor/Save", "Editor/SaveParagraph"):
        if name in spread:
            low, mid, high = spread[name]
            print(f"{name:34} {low * 1e3:8.2f} / {mid * 1e3:8.2f} / {high * 1e3:8.2f}   "
                  f"{high / low:5.1f} x")
    if "Floor/AtomicRewrite" in spread and "Editor/Save" in spread:
        print(f"median Save over median floor: "
              f"{spread['Editor/Save'][1] / spread['Floor/AtomicRewrite'][1]:.2f}")

    process_floor(game)

    small = os.path.join(root, "examples", "zamek.pgt")
    memory = os.path.join(bin_dir, "velmora_player_memory")
    large_kb, small_kb = peak_rss_kb([memory, game]), peak_rss_kb([memory, small])
    print(f"player engine peak memory: {large_kb / 1024:.1f} MB on the large game, "
          f"{small_kb / 1024:.1f} MB on zamek.pgt: +{(large_kb - small_kb) / 1024:.1f} MB (target <= 10)")
    player = os.path.join(bin_dir, "player")
    if os.path.exists(player):
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        runs = [peak_rss_kb(["timeout", "-s", "TERM", "8", player, g], env) for g in (game, small)]
        print(f"player window peak memory (8 s offscreen): {runs[0] / 1024:.1f} MB on the large game, "
              f"{runs[1] / 1024:.1f} MB on zamek.pgt: +{(runs[0] - runs[1]) / 1024:.1f} MB (target <= 10)")
    subprocess.run(["rm", "-rf", folder])


if __name__ == "__main__":
    main()
