#!/usr/bin/env python3
"""Checks the derive's expansion as the compiler shows it.

Usage: tests/check_expanded.py [--target-dir DIR] [--toolchain NAME]

Expands the crate tests/crates/pass/expanded with
`cargo +nightly rustc -- -Zunpretty=expanded` (the flag needs a nightly
compiler; the derive is built by the same toolchain so the compiler can load
it), and compares every `vorlin::VorLin` impl in the expansion, in order, with
the impls written out in tests/crates/pass/expanded/expected.rs. Both sides go
through the compiler's pretty printer, so only the tokens are compared, not
their layout. Prints the differences and a closing line; exits non-zero on a
mismatch, and with 77 (skipped) when the toolchain is not installed. DIR
defaults to $VL_EXPAND_TARGET_DIR, else nightly/ in $CARGO_TARGET_DIR or in
target/: the nightly build is kept apart from the stable one.
"""

import argparse
import os
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CRATE = ROOT / "tests" / "crates" / "pass" / "expanded"
TRAIT = "vorlin::VorLin<"
SKIPPED = 77


def impls_of(text):
    """The `impl` items of pretty-printed code that implement the trait, whitespace-normalised."""
    found = []
    for match in re.finditer(r"(?m)^\s*impl\b", text):
        depth = 0
        end = None
        for index in range(match.start(), len(text)):
            char = text[index]
            if char == "{":
                depth += 1
            elif char == "}":
                depth -= 1
                if depth == 0:
                    end = index + 1
                    break
        if end is None:
            continue
        item = " ".join(text[match.start():end].split())
        header = item.split("{", 1)[0]
        if TRAIT in header:
            found.append(item)
    return found


def run(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stderr)
        sys.exit(f"check_expanded: {' '.join(command)} failed")
    return result.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--target-dir", default=os.environ.get("VL_EXPAND_TARGET_DIR"))
    parser.add_argument("--toolchain", default="nightly")
    args = parser.parse_args()
    if args.target_dir:
        target_dir = Path(args.target_dir)
    else:
        target_dir = Path(os.environ.get("CARGO_TARGET_DIR") or ROOT / "target") / "nightly"
    probe = subprocess.run(["rustc", f"+{args.toolchain}", "--version"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if probe.returncode != 0:
        print(f"skipped: toolchain {args.toolchain} is not installed")
        return SKIPPED

    expanded = run([
        "cargo", f"+{args.toolchain}", "rustc", "--offline", "--quiet",
        "--manifest-path", str(CRATE / "Cargo.toml"), "--lib",
        "--target-dir", str(target_dir), "--", "-Zunpretty=expanded",
    ])
    expected = run([
        "rustc", f"+{args.toolchain}", "--edition", "2021", "-Zunpretty=normal",
        str(CRATE / "expected.rs"),
    ])
    got, want = impls_of(expanded), impls_of(expected)
    if not want:
        sys.exit("check_expanded: expected.rs holds no impl")

    passed = failed = 0
    for index in range(max(len(got), len(want))):
        g = got[index] if index < len(got) else "(none)"
        w = want[index] if index < len(want) else "(none)"
        if g == w:
            passed += 1
        else:
            failed += 1
            print(f"impl {index + 1} differs\n  expected: {w}\n  expanded: {g}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
