#!/usr/bin/env python3
"""Every command of the kit on generated games of growing size: wall time, CPU time and peak
memory of each, so that work growing faster than the file shows as a ratio far above the size's.

Usage: bench/scale.py BUILD_DIR [PARAGRAPHS ...] (default 10000 100000). Prints one table row per
command and per peer (cat, grep, sed, Python's json.load on the same game, measured in the same
rounds), the sizes side by side, and the growth from the first size to the last (time over time);
the file grows by the ratio of the sizes. The editor's window is measured by
velmora_editor_response on the same games. See bench/README.md.
"""
import json
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build-bench"
# VELMORA_SCALE_REPEAT rounds (default 3), medians; VELMORA_SCALE_SKIP: comma-separated parts of
# row names to leave out ("print,walk"); VELMORA_SCALE_ONLY: the same, for the rows to keep.
repeat = int(os.environ.get("VELMORA_SCALE_REPEAT", "3"))
skip = [w for w in os.environ.get("VELMORA_SCALE_SKIP", "").split(",") if w]
only = [w for w in os.environ.get("VELMORA_SCALE_ONLY", "").split(",") if w]
sizes = [int(a) for a in sys.argv[2:]] or [10000, 100000]
bin_dir = os.path.join(build, "bin")


def tool(name):
    return os.path.join(bin_dir, name)


def timed(command, env=None, stdin=None):
    """Wall seconds, CPU seconds and peak resident MB of one child run, through a fresh Python so
    that earlier children do not count."""
    probe = ("import resource,subprocess,sys,time,json;"
             "t=time.monotonic();"
             "r=subprocess.run(sys.argv[1:],stdout=subprocess.DEVNULL,stderr=subprocess.PIPE,"
             "stdin=subprocess.DEVNULL);"
             "w=time.monotonic()-t;u=resource.getrusage(resource.RUSAGE_CHILDREN);"
             "print(json.dumps([w,u.ru_utime+u.ru_stime,u.ru_maxrss,r.returncode,"
             "r.stderr.decode(errors='replace')[-300:]]))")
    out = subprocess.run([sys.executable, "-c", probe] + command, env=env, check=True,
                         capture_output=True, text=True).stdout
    wall, cpu, rss_kb, code, err = json.loads(out)
    if code != 0:
        print(f"  ! {' '.join(os.path.basename(c) for c in command[:2])} exited {code}: {err.strip()}",
              file=sys.stderr)
    return wall, cpu, rss_kb / 1024


def shell(line):
    """A peer whose output goes to a file (grep writing to /dev/null stops at the first match)."""
    return ["/bin/sh", "-c", line]


def commands(game, folder, paragraphs):
    middle = str(paragraphs // 2)
    copy = os.path.join(folder, "copy.pgt")
    velmora = tool("velmora")
    # The peers read the same text in UTF-8, as a terminal user's grep and sed would.
    utf8 = os.path.join(folder, f"game-{paragraphs}.utf8.txt")
    with open(game, "rb") as src, open(utf8, "wb") as dst:
        dst.write(src.read().decode("cp1250", errors="replace").encode("utf-8"))
    exported = os.path.join(folder, "g.json")
    twee = os.path.join(folder, "g.twee")
    imported = os.path.join(folder, "imported.pgt")
    peer_out = os.path.join(folder, "peer.out")

    def fresh_copy():
        shutil.copyfile(game, copy)

    def no_import():
        if os.path.exists(imported):
            os.remove(imported)

    rows = [
        ("velmora sections", None, [velmora, "sections", game]),
        ("velmora get (one paragraph)", None, [velmora, "get", game, middle, "Text"]),
        ("velmora set (one paragraph)", fresh_copy, [velmora, "set", copy, middle, "Text", "x"]),
        ("velmora erase (one paragraph)", fresh_copy, [velmora, "erase", copy, middle]),
        ("velmora check", None, [velmora, "check", game]),
        ("velmora stats", None, [velmora, "stats", game]),
        ("velmora walk (100 runs)", None, [velmora, "walk", game]),
        ("velmora graph (DOT, whole game)", None, [velmora, "graph", game]),
        ("velmora graph --format svg --around", None,
         [velmora, "graph", game, "--format", "svg", "--around", middle]),
        ("velmora renumber --shuffle", None,
         [velmora, "renumber", game, "--shuffle", "-o", os.path.join(folder, "renumbered.pgt")]),
        ("velmora play (200 choices)", None,
         [velmora, "play", game, "--script", "1\n2\n3\n4\n" * 50]),
        ("velmora publish", None, [velmora, "publish", game, "-o", os.path.join(folder, "g.html")]),
        ("velmora find GAME smok", None, [velmora, "find", game, "smok"]),
        ("velmora replace smok SMOK --dry-run", None,
         [velmora, "replace", game, "smok", "SMOK", "--dry-run"]),
        ("velmora export --format json", None,
         [velmora, "export", game, "--format", "json", "-o", exported]),
        ("velmora export --format twee", None,
         [velmora, "export", game, "--format", "twee", "-o", twee]),
        ("velmora import (its Twee export)", no_import, [velmora, "import", twee, "-o", imported]),
        ("velmora spell --no-suggestions", None, [velmora, "spell", game, "--no-suggestions"]),
        ("velmora print (PDF)", None,
         [velmora, "print", game, "-o", os.path.join(folder, "g.pdf")]),
        ("player engine, 500 choices", None, [tool("velmora_player_memory"), game]),
        ("peer: cat GAME", None, ["cat", game]),
        ("peer: grep -c smok (UTF-8)", None, ["grep", "-c", "smok", utf8]),
        ("peer: grep -n smok > file (UTF-8)", None,
         shell(f"grep -n smok '{utf8}' > '{peer_out}'")),
        ("peer: sed s/smok/SMOK/g > file (UTF-8)", None,
         shell(f"sed s/smok/SMOK/g '{utf8}' > '{peer_out}'")),
        ("peer: python json.load of the export", None,
         [sys.executable, "-c", f"import json; json.load(open('{exported}', encoding='utf-8'))"]),
    ]
    return rows


def main():
    folder = tempfile.mkdtemp(prefix="velmora-scale-")
    table = {}
    names = []
    files = {}
    response = {}
    try:
        for n in sizes:
            game = os.path.join(folder, f"game-{n}.pgt")
            subprocess.run([tool("velmora_gen"), "--paragraphs", str(n), "--seed", "1", game],
                           check=True)
            files[n] = os.path.getsize(game)
            rows = [r for r in commands(game, folder, n)
                    if not any(word in r[0] for word in skip)
                    and (not only or any(word in r[0] for word in only))]
            runs = {}
            # Rounds over every row in turn, so that each tool and its peers share the machine's
            # load; the median of each.
            for _ in range(repeat):
                for name, prepare, command in rows:
                    if prepare:
                        prepare()
                    runs.setdefault(name, []).append(timed(command))
                    if name not in names:
                        names.append(name)
            for name, samples in runs.items():
                table[(name, n)] = tuple(statistics.median(s[i] for s in samples)
                                         for i in range(3))
            editor = tool("velmora_editor_response")
            if os.path.exists(editor) and "editor" not in skip:
                env = dict(os.environ, QT_QPA_PLATFORM="offscreen", VELMORA_BENCH_GAME=game)
                out = subprocess.run([editor, "5"], env=env, check=True, capture_output=True,
                                     text=True).stdout
                for line in out.splitlines():
                    row = json.loads(line)
                    response[(row["action"], n)] = row
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores; "
          + ", ".join(f"{n} paragraphs = {files[n] / 1e6:.1f} MB" for n in sizes))
    head = "".join(f" | {n:>7} wall s | cpu s | MB" for n in sizes)
    print(f"{'command':38}{head} | growth")
    for name in names:
        cells = "".join(f" | {table[(name, n)][0]:14.3f} | {table[(name, n)][1]:5.2f} | "
                        f"{table[(name, n)][2]:4.0f}" for n in sizes)
        first, last = table[(name, sizes[0])][1], table[(name, sizes[-1])][1]
        growth = f"{last / first:6.1f} x" if first > 0.005 else "     -"
        print(f"{name:38}{cells} | {growth}")
    print("\npeak memory over the file's size: " + "; ".join(
        f"{name}: " + ", ".join(f"{table[(name, n)][2] * 1024 * 1024 / files[n]:.2f} x"
                                for n in sizes if (name, n) in table)
        for name in names if name.startswith("velmora")))
    if response:
        actions = []
        for (action, _n) in response:
            if action not in actions:
                actions.append(action)
        print(f"\neditor window, longest UI-thread event / until settled (ms, median of 5)")
        for action in actions:
            cells = "".join(f" | {response[(action, n)]['longest_ms']:7.1f} / "
                            f"{response[(action, n)]['settled_median_ms']:8.1f}"
                            for n in sizes if (action, n) in response)
            print(f"{action:38}{cells}")


if __name__ == "__main__":
    main()
