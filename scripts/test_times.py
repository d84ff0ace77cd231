#!/usr/bin/env python3
"""Where a run of the test command spent its time.

    test_times.py PHASES [BUILD_DIR...]

PHASES is the file scripts/test.sh writes as it goes: one line per phase, "name<TAB>seconds",
lines "load<TAB>when<TAB>load averages" for the machine's load, and at the end "whole run<TAB>
seconds", the run's own clock (phases may run side by side, so their sum can exceed it). For each build folder given,
the ten slowest compile units come from its .ninja_log (the last build of each output counts)
and the ten slowest tests from ctest's record of the last run (Testing/Temporary/LastTest.log).
Prints Markdown tables, so a run's figures can be pasted into bench/README.md as they are.
A folder without a log is skipped; nothing here fails the run.
"""
import os
import re
import sys


def minutes(seconds):
    return f"{seconds / 60:.1f} min"


def read_phases(path):
    phases, loads, whole = [], [], None
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                parts = line.rstrip("\n").split("\t")
                if parts[0] == "load" and len(parts) == 3:
                    loads.append((parts[1], parts[2]))
                elif parts[0] == "whole run" and len(parts) == 2:
                    whole = float(parts[1])
                elif len(parts) == 2:
                    phases.append((parts[0], float(parts[1])))
    except OSError:
        pass
    return phases, loads, whole


def compile_units(build):
    """(seconds, output) of each object built, from ninja's log: the last line per output wins."""
    last = {}
    try:
        with open(os.path.join(build, ".ninja_log"), encoding="utf-8") as f:
            for line in f:
                if line.startswith("#"):
                    continue
                parts = line.rstrip("\n").split("\t")
                if len(parts) < 4:
                    continue
                start, end, output = int(parts[0]), int(parts[1]), parts[3]
                last[output] = (end - start) / 1000.0
    except OSError:
        return None
    return last


def tests(build):
    """(seconds, name, passed) of each test of the last ctest run in that folder."""
    log = os.path.join(build, "Testing", "Temporary", "LastTest.log")
    found = []
    try:
        with open(log, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        return None
    # Each test's block: "N/M Testing: NAME" ... "Test time =   1.23 sec" ... "Test Passed." or not.
    for block in re.split(r"\n(?=\d+/\d+ Testing: )", text):
        name = re.match(r"\d+/\d+ Testing: (.+)", block)
        time = re.search(r"Test time =\s*([0-9.]+) sec", block)
        if name and time:
            found.append((float(time.group(1)), name.group(1).strip(), "Test Passed." in block))
    return found


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    phases, loads, whole = read_phases(sys.argv[1])
    print("\n## Where the test command's time went\n")
    if phases:
        print("| phase | wall time |\n|---|---:|")
        for name, seconds in phases:
            print(f"| {name} | {seconds:.0f} s ({minutes(seconds)}) |")
        # Phases that ran side by side overlap: the run's own clock is the total where it was kept.
        total = whole if whole is not None else sum(s for _, s in phases)
        print(f"| **the whole run** | **{total:.0f} s ({minutes(total)})** |")
    for when, load in loads:
        print(f"\nLoad averages (1, 5, 15 min) {when}: {load}; {os.cpu_count()} cores.")
    for build in sys.argv[2:]:
        units = compile_units(build)
        if units:
            objects = {o: s for o, s in units.items() if o.endswith(".o")}
            summed = sum(objects.values())
            print(f"\n### {build}: {len(objects)} compile units, {summed:.0f} s of compiling summed\n")
            print("| compile unit | seconds |\n|---|---:|")
            for output, seconds in sorted(objects.items(), key=lambda x: -x[1])[:10]:
                print(f"| {output} | {seconds:.1f} |")
            # Other steps, each once (ninja names some outputs both relative and absolute).
            links = {o: s for o, s in units.items()
                     if not o.endswith(".o") and not os.path.isabs(o)}
            if links:
                print(f"\nLinking and other steps: {sum(links.values()):.0f} s summed; the longest "
                      + ", ".join(f"{o} {s:.1f} s" for o, s in
                                  sorted(links.items(), key=lambda x: -x[1])[:3]) + ".")
        ran = tests(build)
        if ran:
            print(f"\n### {build}: {len(ran)} tests, {sum(t for t, _, _ in ran):.0f} s summed\n")
            print("| test | seconds |\n|---|---:|")
            for seconds, name, passed in sorted(ran, key=lambda x: -x[0])[:10]:
                print(f"| {name}{'' if passed else ' (failed)'} | {seconds:.1f} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
