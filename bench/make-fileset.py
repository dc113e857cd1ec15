#!/usr/bin/env python3
"""Writes the benchmark's file set: about 200 MB in about 3,000 files, the same
bytes on every run (a fixed seed), of mixed compressibility: a third random
bytes, a third text-like, a third long runs, spread over nested folders.

usage: make-fileset.py DIR [--files N] [--megabytes M]
"""
import argparse
import os
import random

WORDS = (b"install folder record archive block version registry shortcut uninstall "
         b"window message text value product engine batch script path file date").split()


def text_bytes(rng, size):
    out = bytearray()
    while len(out) < size:
        line = b" ".join(rng.choice(WORDS) for _ in range(rng.randint(4, 14)))
        out += line + b"\r\n"
    return bytes(out[:size])


def run_bytes(rng, size):
    out = bytearray()
    while len(out) < size:
        out += bytes([rng.randrange(256)]) * rng.randint(16, 4096)
    return bytes(out[:size])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dir")
    parser.add_argument("--files", type=int, default=3000)
    parser.add_argument("--megabytes", type=int, default=200)
    args = parser.parse_args()
    rng = random.Random(20261218)
    total = args.megabytes * 1024 * 1024
    # Most files are small; a few large ones carry much of the volume, as in a real product.
    weights = [rng.paretovariate(1.2) for _ in range(args.files)]
    scale = total / sum(weights)
    stamp = 1_700_000_000
    for i, w in enumerate(weights):
        size = max(1, int(w * scale))
        folder = os.path.join(args.dir, "d%02d" % (i % 40), "s%d" % (i % 7))
        os.makedirs(folder, exist_ok=True)
        kind = i % 3
        if kind == 0:
            data = rng.randbytes(size)
        elif kind == 1:
            data = text_bytes(rng, size)
        else:
            data = run_bytes(rng, size)
        path = os.path.join(folder, "f%04d.%s" % (i, ("bin", "txt", "dat")[kind]))
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (stamp + i, stamp + i))


if __name__ == "__main__":
    main()
