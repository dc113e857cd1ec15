#!/usr/bin/env python3
"""No include climbs a layer.

The layers are the rows of the README's layout table, bottom up. A row's
"stands on" cell names the row beneath it; a folder may include its own files
and those of every row it stands on, followed down. "any" marks the folders
beside the layers (tests, tools), which are not checked. Every source file
below src/ and builder/ must lie in a row, so a new folder has to be given its
place before it can hold code.

  check-includes.py [ROOT]     checks the tree at ROOT (default: this checkout)
  check-includes.py --self-test
                               checks a copy of this checkout, then plants a
                               climb in the copy and expects the check to fail
"""

import os
import re
import shutil
import sys
import tempfile

CHECKED_TOPS = ("src", "builder")
SOURCE_ENDINGS = (".h", ".hpp", ".c", ".cpp", ".rc")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
ROW = re.compile(r"^\|\s*`([^`]+/)`\s*\|([^|]*)\|")


def read_layers(root):
    """Folder -> the folders it may include (itself and everything beneath)."""
    rows = []
    in_layout = False
    with open(os.path.join(root, "README.md"), encoding="utf-8") as readme:
        for line in readme:
            if line.startswith("## "):
                in_layout = line.strip() == "## Layout"
                continue
            match = ROW.match(line) if in_layout else None
            if match:
                on = match.group(2).strip()
                rows.append((match.group(1).rstrip("/"), on.strip("`").rstrip("/") if on else ""))
    if not rows:
        raise SystemExit("check-includes: no layout table under '## Layout' in README.md")
    stands_on = dict(rows)
    allowed = {}
    for folder, on in rows:
        if on == "any":
            allowed[folder] = None
            continue
        chain = [folder]
        while on:
            if on not in stands_on:
                raise SystemExit(f"check-includes: row {folder} stands on {on}, which has no row")
            if on in chain:
                raise SystemExit(f"check-includes: rows {' -> '.join(chain)} stand on each other")
            chain.append(on)
            on = stands_on[on]
        allowed[folder] = chain
    return allowed


def row_of(path, allowed):
    """The longest row folder that holds the path (a path relative to root)."""
    best = None
    for folder in allowed:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def resolve(root, including, name):
    """The included file relative to root, or None (a system header)."""
    for base in (os.path.dirname(including), "src", "builder", ""):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    return None


def source_files(root):
    for top in CHECKED_TOPS:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def check(root):
    """The climbs found, as lines of text."""
    allowed = read_layers(root)
    faults = []
    for path in source_files(root):
        row = row_of(path, allowed)
        if row is None:
            faults.append(f"{path}: its folder has no row in the README's layout table")
            continue
        if allowed[row] is None:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(root, path, match.group(1) or match.group(2))
                if target is None:
                    continue
                target_row = row_of(target, allowed)
                if target_row is not None and target_row not in allowed[row]:
                    faults.append(f"{path}:{number}: includes {target} ({target_row}), "
                                  f"which {row} does not stand on")
    return faults


def report(root):
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-includes: {len(faults)} include(s) climb a layer")
        return 1
    print("check-includes: no include climbs a layer")
    return 0


def self_test(root):
    """The check passes on a copy of the tree and fails on each planted climb."""
    plants = [
        # the engine's base reaching up to the start-up
        ("src/engine/EngineState.h", '#include "main/EngineStart.h"\n', "src/engine/EngineState.h"),
        # a subsystem reaching up to one above it, by a path relative to the file
        ("src/uninstall/InstallLog.h", '#include "../install/Sequence.h"\n', "src/uninstall/InstallLog.h"),
        # the builder reaching past payload into the engine
        ("builder/Build.h", '#include "engine/EngineState.h"\n', "builder/Build.h"),
        # a folder the table does not name
        ("src/elsewhere/Planted.cpp", '#include "lib/text/String.h"\n', "src/elsewhere/Planted.cpp"),
    ]
    failures = 0
    with tempfile.TemporaryDirectory(prefix="tv-layers-") as scratch:
        copy = os.path.join(scratch, "tree")
        os.makedirs(copy)
        shutil.copy(os.path.join(root, "README.md"), copy)
        for top in CHECKED_TOPS:
            shutil.copytree(os.path.join(root, top), os.path.join(copy, top))
        clean = check(copy)
        if clean:
            print("self-test: the unchanged copy already fails:\n  " + "\n  ".join(clean))
            failures += 1
        for path, text, expected in plants:
            target = os.path.join(copy, path)
            before = open(target, encoding="utf-8").read() if os.path.exists(target) else None
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "a", encoding="utf-8") as planted:
                planted.write(text)
            found = [f for f in check(copy) if f.startswith(expected + ":")]
            if found:
                print(f"self-test: planted {text.strip()} in {path}: {found[0]}")
            else:
                print(f"self-test: planted {text.strip()} in {path}: NOT reported")
                failures += 1
            if before is None:
                os.remove(target)
            else:
                with open(target, "w", encoding="utf-8") as restored:
                    restored.write(before)
    return 1 if failures else 0


def main(argv):
    here = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    if len(argv) > 1 and argv[1] == "--self-test":
        return self_test(here)
    return report(argv[1] if len(argv) > 1 else here)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
