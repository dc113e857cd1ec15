#!/usr/bin/env python3
"""Writes one of the benchmark's file sets, the same bytes on every run (a fixed
seed), of mixed compressibility: a third random bytes, a third text-like, a
third long runs (about 60 % of the bytes compress away), spread over nested
folders.

  mix     about 200 MiB in about 3,000 files, most small, a few large ones
          carrying much of the volume, as in a real product
  tiny    30,000 files of 100 bytes to 3 KiB
  single  one file (1 GiB by default) of the same mix, in 1 MiB stretches

usage: make-fileset.py DIR [--kind mix|tiny|single] [--files N] [--megabytes M]
"""
import argparse
import os
import random

WORDS = (b"install folder record archive block version registry shortcut uninstall "
         b"window message text value product engine batch script path file date").split()
STAMP = 1_700_000_000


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


def kind_bytes(rng, kind, size):
    if kind == 0:
        return rng.randbytes(size)
    if kind == 1:
        return text_bytes(rng, size)
    return run_bytes(rng, size)


def write_file(path, data, stamp):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    os.utime(path, (stamp, stamp))


def folder_of(root, i):
    return os.path.join(root, "d%02d" % (i % 40), "s%d" % (i % 7))


def make_mix(rng, root, files, total):
    weights = [rng.paretovariate(1.2) for _ in range(files)]
    scale = total / sum(weights)
    for i, w in enumerate(weights):
        size = max(1, int(w * scale))
        kind = i % 3
        path = os.path.join(folder_of(root, i), "f%04d.%s" % (i, ("bin", "txt", "dat")[kind]))
        write_file(path, kind_bytes(rng, kind, size), STAMP + i)


def make_tiny(rng, root, files):
    for i in range(files):
        kind = i % 3
        path = os.path.join(folder_of(root, i), "t%05d.%s" % (i, ("bin", "txt", "dat")[kind]))
        write_file(path, kind_bytes(rng, kind, rng.randint(100, 3072)), STAMP + i)


def make_single(rng, root, total):
    # Text is slow to make in Python: a few stretches are made once and reused
    # at random, which keeps the mix's compressibility.
    stretch = 1 << 20
    texts = [text_bytes(rng, stretch) for _ in range(8)]
    runs = [run_bytes(rng, stretch) for _ in range(8)]
    path = os.path.join(root, "big", "one.bin")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        written = 0
        i = 0
        while written < total:
            size = min(stretch, total - written)
            kind = i % 3
            if kind == 0:
                data = rng.randbytes(size)
            else:
                data = rng.choice(texts if kind == 1 else runs)[:size]
            f.write(data)
            written += size
            i += 1
    os.utime(path, (STAMP, STAMP))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dir")
    parser.add_argument("--kind", choices=("mix", "tiny", "single"), default="mix")
    parser.add_argument("--files", type=int, default=None)
    parser.add_argument("--megabytes", type=int, default=None)
    args = parser.parse_args()
    rng = random.Random(20261218)
    if args.kind == "mix":
        make_mix(rng, args.dir, args.files or 3000, (args.megabytes or 200) * 1024 * 1024)
    elif args.kind == "tiny":
        make_tiny(rng, args.dir, args.files or 30000)
    else:
        make_single(rng, args.dir, (args.megabytes or 1024) * 1024 * 1024)


if __name__ == "__main__":
    main()
