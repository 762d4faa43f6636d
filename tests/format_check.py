#!/usr/bin/env python3
"""Checks the C++ sources against .clang-format.

Usage: tests/format_check.py [--strict] [--fix] [PATH ...]

Runs clang-format over every tracked .cpp and .h file under src/, include/,
tools/, tests/ and bench/ (or the given paths) and lists the files whose
formatting differs, with the number of lines that would change. Without
--strict it only reports and exits 0; with --strict a difference fails.
--fix rewrites the files in place. Exits 77 (skipped) without clang-format.
"""

import argparse
import difflib
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DIRS = ["src", "include", "tools", "tests", "bench"]


def tracked_sources(paths):
    result = subprocess.run(["git", "ls-files", "--", *(paths or DIRS)], cwd=ROOT, stdout=subprocess.PIPE,
                            text=True, check=True)
    return [ROOT / p for p in result.stdout.split() if p.endswith((".cpp", ".h"))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--strict", action="store_true")
    parser.add_argument("--fix", action="store_true")
    parser.add_argument("paths", nargs="*")
    args = parser.parse_args()
    clang_format = shutil.which("clang-format")
    if not clang_format:
        print("format_check: clang-format not found, skipped")
        return 77
    differing = 0
    for path in tracked_sources(args.paths):
        original = path.read_text(encoding="utf-8")
        formatted = subprocess.run([clang_format, "--style=file", f"--assume-filename={path}"], input=original,
                                   stdout=subprocess.PIPE, text=True, check=True, cwd=ROOT).stdout
        if formatted == original:
            continue
        differing += 1
        changed = sum(1 for line in difflib.unified_diff(original.splitlines(), formatted.splitlines(), lineterm="")
                      if line.startswith("-") and not line.startswith("---"))
        print(f"{path.relative_to(ROOT)}: {changed} lines differ")
        if args.fix:
            path.write_text(formatted, encoding="utf-8")
    print(f"{differing} files differ from .clang-format" + (" (fixed)" if args.fix and differing else ""))
    return 1 if differing and args.strict and not args.fix else 0


if __name__ == "__main__":
    sys.exit(main())
