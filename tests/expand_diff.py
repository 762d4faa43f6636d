#!/usr/bin/env python3
"""Compares the derive's output of two builds over a corpus of Rust sources.

Usage:
  tests/expand_diff.py OLD NEW [CORPUS_DIR] [--show N] [--classes CLASSES]
  tests/expand_diff.py --build-base REV [--keep-base PATH] NEW [CORPUS_DIR] [--show N] [--classes CLASSES]

OLD and NEW are vl_expand_digest binaries (tests/corpus/expand_digest.cpp),
each built against one version of the core; OLD may also be a listing that
such a binary printed before (`vl_expand_digest DIR > listing.txt`). Both run
over CORPUS_DIR (default: $VL_CORPUS_DIR, else /usr/share/cargo/registry)
and print one hash per item and helper-attribute variant; the lists are
compared line by line. The script prints the counts (items, variants, equal,
differing, and differing per variant) and, for the first N differing lines (default 10), both outputs
as text around their first difference, re-running the two binaries with
--text and --tokens on the files concerned (--tokens shows the spans,
spacing and source copies when the texts agree). Exits 1 on any difference,
2 when a run or build fails.

--classes CLASSES names a vl_expand_classes binary (tests/corpus/
expand_classes.cpp), or a listing it printed, that tells the item shapes of
each item and variant: the shapes a change means to alter. The script then
prints, per shape, how many items (and variants) have it and how many of
them differ, and counts the differing variants that have no shape as
unintended, showing those first; it exits 1 only on an unintended
difference.

--build-base REV builds OLD from git revision REV: it checks REV out in a
temporary `git worktree`, copies the current tests/corpus/expand_digest.cpp
and tests/corpus/corpus_files.h over the worktree's (the tool may not exist
at REV, and the copy makes both sides use the same item finder), appends a
minimal vl_expand_digest target to the worktree's CMakeLists.txt when it has
none, configures with -DVL_RUST_TESTS=OFF, builds only that target and
removes the worktree. --keep-base PATH keeps the built binary there.

Comparing a change to the core with the revision before it:

  cmake --preset default -B build/me -DVL_RUST_TESTS=OFF
  cmake --build build/me --target vl_expand_digest -j 8
  tests/expand_diff.py --build-base HEAD build/me/vl_expand_digest

or, against a base built once and kept:

  tests/expand_diff.py --build-base REV --keep-base /tmp/base build/me/vl_expand_digest
  tests/expand_diff.py /tmp/base build/me/vl_expand_digest
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
COPIED = ["tests/corpus/expand_digest.cpp", "tests/corpus/corpus_files.h", "tests/corpus/item_variants.h"]
TARGET = """
# Added by tests/expand_diff.py --build-base.
add_executable(vl_expand_digest tests/corpus/expand_digest.cpp)
target_link_libraries(vl_expand_digest PRIVATE vl_core)
"""
# Words of text shown before the first difference.
CONTEXT = 12
# Words of text shown from the first difference on.
SHOWN = 40


class Failure(Exception):
    pass


def run_checked(cmd, **kwargs):
    result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)
    if result.returncode != 0:
        raise Failure(f"{' '.join(map(str, cmd))} failed ({result.returncode}):\n{result.stdout[-4000:]}")
    return result.stdout


def build_base(rev, workdir, jobs):
    """Builds vl_expand_digest from revision `rev` under `workdir`; returns the binary."""
    src = workdir / "src"
    build = workdir / "build"
    run_checked(["git", "-C", ROOT, "worktree", "add", "--detach", "--quiet", src, rev])
    try:
        for name in COPIED:
            shutil.copy2(ROOT / name, src / name)
        cmake_lists = src / "CMakeLists.txt"
        text = cmake_lists.read_text()
        if "vl_expand_digest" not in text:
            cmake_lists.write_text(text + TARGET)
        started = time.monotonic()
        if (src / "CMakePresets.json").exists():
            run_checked(["cmake", "--preset", "default", "-B", build, "-DVL_RUST_TESTS=OFF"], cwd=src)
        else:
            run_checked(["cmake", "-S", src, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DVL_RUST_TESTS=OFF"])
        run_checked(["cmake", "--build", build, "--target", "vl_expand_digest", "-j", str(jobs)])
        binary = workdir / "vl_expand_digest"
        shutil.copy2(build / "vl_expand_digest", binary)
        print(f"base {rev}: built in {time.monotonic() - started:.1f} s")
        return binary
    finally:
        subprocess.run(["git", "-C", ROOT, "worktree", "remove", "--force", src], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        subprocess.run(["git", "-C", ROOT, "worktree", "prune"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(build, ignore_errors=True)


def is_listing(path):
    return Path(path).is_file() and not os.access(path, os.X_OK)


def run_digest(binary, corpus, extra=()):
    """The binary's lines over `corpus` and its count line."""
    started = time.monotonic()
    try:
        result = subprocess.run([binary, corpus, *extra], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                encoding="utf-8", errors="replace")
    except OSError as e:
        raise Failure(f"{binary}: {e.strerror}") from e
    if result.returncode != 0:
        raise Failure(f"{binary} failed ({result.returncode}): {result.stderr.strip()}")
    summary = f"{result.stderr.strip()} (wall {time.monotonic() - started:.2f} s)"
    return result.stdout.splitlines(), summary


def parse(lines):
    """{(where, variant): rest} in the listing's order; rest is the hash and any text."""
    entries = {}
    for line in lines:
        where, variant, rest = (line.split(" ", 2) + ["", ""])[:3]
        entries[(where, variant)] = rest
    return entries


def file_of(where):
    return where.rsplit(":", 2)[0]


def shown(words, at):
    head = "... " if at > CONTEXT else ""
    tail = " ..." if len(words) > at + SHOWN else ""
    return head + " ".join(words[max(0, at - CONTEXT):at + SHOWN]) + tail


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def details(binary, corpus, files, mode):
    """{(where, variant): output words} for the files, printed in `mode`."""
    if binary is None:
        return {}
    args = [mode]
    for f in sorted(files):
        args += ["--only", f]
    lines, _ = run_digest(binary, corpus, args)
    return {key: rest.split(" ")[1:] for key, rest in parse(lines).items()}


def show_differences(keys, old, new, old_bin, new_bin, corpus):
    files = {file_of(where) for where, _ in keys}
    text = [details(b, corpus, files, "--text") for b in (old_bin, new_bin)]
    tokens = [details(b, corpus, files, "--tokens") for b in (old_bin, new_bin)]
    for key in keys:
        print(f"\nDIFF {key[0]} {key[1]}: old {old.get(key, '(none)')[:16]}, new {new.get(key, '(none)')[:16]}")
        if old_bin is None:
            print(f"  new: {shown(text[1].get(key, []), 0)}")
            continue
        a, b = text[0].get(key, []), text[1].get(key, [])
        if a == b:
            print("  texts equal; tokens (text@span/group<source):")
            a, b = tokens[0].get(key, []), tokens[1].get(key, [])
        at = first_difference(a, b)
        print(f"  old: {shown(a, at)}")
        print(f"  new: {shown(b, at)}")


def report_classes(classes, corpus, keys, differing):
    """Prints the counts per item shape; returns the differing keys without one."""
    if is_listing(classes):
        lines = Path(classes).read_text(encoding="utf-8").splitlines()
    else:
        lines, _ = run_digest(Path(classes).resolve(), corpus)
    shapes = {}
    for key, rest in parse(lines).items():
        shapes[key] = set() if rest in ("", "-") else set(rest.split(","))
    missing = [k for k in keys if k not in shapes]
    if missing:
        raise Failure(f"{classes}: no shapes for {len(missing)} variants, the first {missing[0]}")
    names = sorted({c for s in shapes.values() for c in s})
    changed = set(differing)
    print("per shape: items with it (variants), items changed (variants changed)")
    for name in names:
        having = [k for k in keys if name in shapes[k]]
        diff = [k for k in having if k in changed]
        print(f"  {name}: {len({w for w, _ in having})} ({len(having)}), "
              f"changed {len({w for w, _ in diff})} ({len(diff)})")
    unintended = [k for k in differing if not shapes[k]]
    no_shape = [k for k in keys if not shapes[k]]
    shaped = {w for w, v in keys if shapes[(w, v)]}
    print(f"variants without a shape: {len(no_shape)} (of {len({w for w, _ in no_shape})} items), "
          f"changed {len(unintended)}; items with a shape in some variant {len(shaped)}, "
          f"items changed {len({w for w, _ in differing})}")
    return unintended


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-base", metavar="REV", help="build OLD from this git revision")
    parser.add_argument("--keep-base", metavar="PATH", help="keep the binary built by --build-base here")
    parser.add_argument("--show", type=int, default=10, metavar="N", help="differences shown with their text")
    parser.add_argument("--jobs", type=int, default=8, help="build jobs for --build-base")
    parser.add_argument("--classes", metavar="CLASSES", help="vl_expand_classes binary or listing")
    parser.add_argument("paths", nargs="+", metavar="OLD NEW [CORPUS_DIR]")
    args = parser.parse_args()
    wanted = 1 if args.build_base else 2
    if not wanted <= len(args.paths) <= wanted + 1:
        parser.error("expected OLD NEW [CORPUS_DIR], or NEW [CORPUS_DIR] with --build-base")
    corpus = args.paths[wanted] if len(args.paths) > wanted else os.environ.get(
        "VL_CORPUS_DIR", "/usr/share/cargo/registry")
    with tempfile.TemporaryDirectory(prefix="expand_diff.") as tmp:
        try:
            if args.build_base:
                old_bin = build_base(args.build_base, Path(tmp), args.jobs)
                if args.keep_base:
                    shutil.copy2(old_bin, args.keep_base)
                new_bin = Path(args.paths[0]).resolve()
            else:
                old_bin, new_bin = Path(args.paths[0]).resolve(), Path(args.paths[1]).resolve()
            if is_listing(old_bin):
                old_lines, old_summary = Path(old_bin).read_text(encoding="utf-8", errors="replace").splitlines(), \
                    f"listing {old_bin}"
                old_bin = None
            else:
                old_lines, old_summary = run_digest(old_bin, corpus)
            new_lines, new_summary = run_digest(new_bin, corpus)
            old, new = parse(old_lines), parse(new_lines)
            print(f"old: {old_summary}")
            print(f"new: {new_summary}")
            keys = list(old) + [k for k in new if k not in old]
            differing = [k for k in keys if old.get(k) != new.get(k)]
            items = {where for where, _ in keys}
            print(f"items {len(items)}, variants {len(keys)}: equal {len(keys) - len(differing)}, "
                  f"differing {len(differing)} (only old {sum(k not in new for k in keys)}, "
                  f"only new {sum(k not in old for k in keys)})")
            if differing:
                by_variant = {}
                for _, variant in differing:
                    by_variant[variant] = by_variant.get(variant, 0) + 1
                print("differing by variant: " + ", ".join(f"{v} {n}" for v, n in by_variant.items()))
            failing = differing
            if args.classes:
                failing = report_classes(args.classes, corpus, keys, differing)
                differing = failing + [k for k in differing if k not in set(failing)]
            if differing and args.show > 0:
                show_differences(differing[:args.show], old, new, old_bin, new_bin, corpus)
        except Failure as e:
            print(f"expand_diff: {e}", file=sys.stderr)
            return 2
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main())
