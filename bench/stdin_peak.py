#!/usr/bin/env python3
"""Peak memory of the tool reading a game from standard input.

Streams a generated game of each size through a pipe into `velmora COMMAND -` and reports the
whole process's peak resident memory (ru_maxrss of the child), beside the input's size. An input
above the kit's limit (256 MiB) is refused; its peak shows that the refusal reads no more than
the limit. Usage: bench/stdin_peak.py BUILD_DIR [MiB ...]  (default sizes: 50 250 300)
"""
import os
import subprocess
import sys

MIB = 1 << 20


def game_chunks(size):
    """About `size` bytes of a game: the title block and paragraphs of 1 KiB of text."""
    head = b"[Glowne]\r\nNazwa=Pomiar\r\nAutor=bench\r\n"
    yield head
    sent = len(head)
    text = (b"Idziesz dalej korytarzem. " * 40)[:1000]
    n = 1
    batch = []
    while sent < size:
        section = b"[%d]\r\nText=%s\r\nPierwsza=Dalej\r\nPierwszaNr=%d\r\n" % (n, text, n + 1)
        batch.append(section)
        sent += len(section)
        n += 1
        if len(batch) == 1024:
            yield b"".join(batch)
            batch = []
    if batch:
        yield b"".join(batch)


def peak(tool, command, size):
    """(exit status, peak resident MiB, bytes sent) of `velmora COMMAND -` fed `size` bytes."""
    child = subprocess.Popen([tool, *command, "-"], stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    sent = 0
    try:
        for chunk in game_chunks(size):
            child.stdin.write(chunk)
            sent += len(chunk)
    except BrokenPipeError:
        pass  # refused: the tool stopped reading
    try:
        child.stdin.close()
    except BrokenPipeError:
        pass
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    return child.returncode, usage.ru_maxrss / 1024, sent


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    tool = os.path.join(sys.argv[1], "bin", "velmora")
    sizes = [int(s) for s in sys.argv[2:]] or [50, 250, 300]
    print("Standard input: peak resident memory of the whole process")
    print(f"{'command':<16}{'input MiB':>10}{'status':>8}{'peak MiB':>10}{'peak/input':>12}")
    for command in (["sections"], ["stats"]):
        for mib in sizes:
            status, rss, sent = peak(tool, command, mib * MIB)
            print(f"{' '.join(command):<16}{sent / MIB:>10.0f}{status:>8}{rss:>10.0f}"
                  f"{rss / (sent / MIB):>12.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
