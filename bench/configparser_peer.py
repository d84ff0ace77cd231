#!/usr/bin/env python3
"""The Python peer: configparser on the same game file, timed in-process.

Usage: configparser_peer.py GAME [ROUNDS]. Prints JSON: the median seconds of load + get one
paragraph's text, and of load + set it + save (to a copy of the game), over ROUNDS rounds.
The file is read as Latin-1 so every byte passes through, as the store does.
"""
import configparser
import json
import os
import random
import shutil
import statistics
import sys
import tempfile
import time


def load(path):
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str.lower  # names match without regard to case, as in the store
    with open(path, encoding="latin-1", newline="") as f:
        parser.read_file(f)
    return parser


def main():
    game = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    sections = [s for s in load(game).sections() if s.isdigit()]
    rng = random.Random(3)

    get_times = []
    for _ in range(rounds):
        start = time.perf_counter()
        parser = load(game)
        parser.get(rng.choice(sections), "text", fallback="")
        get_times.append(time.perf_counter() - start)

    folder = tempfile.mkdtemp(prefix="velmora-peer-")
    copy = os.path.join(folder, "game.pgt")
    shutil.copyfile(game, copy)
    set_times = []
    for _ in range(rounds):
        start = time.perf_counter()
        parser = load(copy)
        parser.set(rng.choice(sections), "text", "Nowy tekst paragrafu.")
        with open(copy, "w", encoding="latin-1", newline="") as f:
            parser.write(f)
        set_times.append(time.perf_counter() - start)
    shutil.rmtree(folder)
    print(json.dumps({"load_get": statistics.median(get_times),
                      "load_set_save": statistics.median(set_times)}))


if __name__ == "__main__":
    main()
