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

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build-bench")
bin_dir = os.path.join(build, "bin")
paragraphs = int(os.environ.get("VELMORA_BENCH_PARAGRAPHS", "10000"))
min_time = os.environ.get("VELMORA_BENCH_MIN_TIME", "1")


def run_benchmarks(program, game, extra_env=None):
    out = tempfile.mktemp(suffix=".json")
    env = dict(os.environ, VELMORA_BENCH_GAME=game, VELMORA_BENCH_PARAGRAPHS=str(paragraphs))
    env.update(extra_env or {})
    subprocess.run([os.path.join(bin_dir, program), f"--benchmark_min_time={min_time}",
                    f"--benchmark_out={out}", "--benchmark_out_format=json"],
                   env=env, check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        data = json.load(f)
    os.unlink(out)
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    results = {}
    for b in data["benchmarks"]:
        name = b["name"].replace("/real_time", "")
        results[name] = (b["real_time"] * scale[b["time_unit"]], b["cpu_time"] * scale[b["time_unit"]])
    return results, data["context"]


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
