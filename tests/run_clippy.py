#!/usr/bin/env python3
"""Runs clippy over the pass crates and fails on any lint.

Usage: tests/run_clippy.py [--target-dir DIR]

Lints raised inside the code the derive generated are marked as such, so a
lint the derive causes is told apart from one in the crates' own code. A
second run enables the stricter lints users turn on (GENERATED_ONLY: clippy's
pedantic and nursery groups, missing_docs, unsafe_code and rustc's
allow-by-default style lints); of those only the ones inside generated code
count, since the crates' own code is not written to them. DIR
defaults to $VL_CLIPPY_TARGET_DIR, else $CARGO_TARGET_DIR, else target/. Prints each lint and a
closing line "N passed, N failed" (one entry per pass crate).
"""

import argparse
import json
import os
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PASS = ROOT / "tests" / "crates" / "pass"
DERIVE = "#[derive(VorLin)]"

# Lints a derive's output must not trigger even where a crate's own code may.
# --cap-lints keeps the crates' own `deny(warnings)` from failing the build on
# the crate code's lints, which this run leaves aside.
GENERATED_ONLY = [
    "--cap-lints", "warn", "-W", "clippy::all", "-W", "clippy::pedantic", "-W", "clippy::nursery",
    "-W", "missing_docs", "-W", "unsafe_code", "-W", "rust_2018_idioms",
    "-W", "unused_qualifications", "-W", "unused_lifetimes", "-W", "single_use_lifetimes",
    "-W", "elided_lifetimes_in_paths", "-W", "unreachable_pub", "-W", "trivial_casts",
    "-W", "unused_results", "-W", "redundant_lifetimes", "-W", "missing_debug_implementations",
]


def package_name(manifest):
    match = re.search(r'(?m)^name\s*=\s*"([^"]+)"', manifest.read_text(encoding="utf-8"))
    return match.group(1) if match else None


def from_generated_code(message):
    for span in message.get("spans", []):
        while span:
            expansion = span.get("expansion") or {}
            if expansion.get("macro_decl_name") == DERIVE:
                return True
            span = expansion.get("span")
    return False


def run(packages, target_dir, extra, generated_only):
    """One clippy run; returns package -> [(origin, rendered)]."""
    command = ["cargo", "clippy", "--offline", "--quiet", "--message-format=json",
               "--manifest-path", str(ROOT / "Cargo.toml"), "--target-dir", str(target_dir),
               "--all-targets"]
    for package in packages:
        command += ["-p", package]
    if extra:
        command += ["--", *extra]
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    lints = {}
    for line in result.stdout.splitlines():
        try:
            record = json.loads(line)
        except ValueError:
            continue
        if record.get("reason") != "compiler-message":
            continue
        package = record.get("target", {}).get("name", "").replace("_", "-")
        message = record["message"]
        if message.get("level") not in ("warning", "error") or not message.get("spans"):
            continue
        generated = from_generated_code(message)
        if generated_only and not generated:
            continue
        origin = "generated code" if generated else "crate code"
        if generated_only:
            origin += ", strict lints"
        lints.setdefault(package, []).append((origin, message.get("rendered") or message["message"]))
    if result.returncode != 0 and not any(lints.values()):
        sys.stderr.write(result.stderr)
        sys.exit("run_clippy: cargo clippy failed")
    return lints


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--target-dir",
                        default=os.environ.get("VL_CLIPPY_TARGET_DIR") or os.environ.get("CARGO_TARGET_DIR"))
    args = parser.parse_args()
    target_dir = Path(args.target_dir) if args.target_dir else ROOT / "target"

    packages = sorted(filter(None, (package_name(m) for m in PASS.glob("*/Cargo.toml"))))
    if not packages:
        sys.exit(f"run_clippy: no pass crates in {PASS}")
    lints = {package: [] for package in packages}
    for extra, generated_only in (([], False), (GENERATED_ONLY, True)):
        for package, found in run(packages, target_dir, extra, generated_only).items():
            lints.setdefault(package, []).extend(found)

    passed = failed = 0
    for package in packages:
        found = lints.get(package, [])
        if found:
            failed += 1
            print(f"FAIL {package}")
            for origin, rendered in found:
                print(f"  [{origin}] {rendered.rstrip()}")
        else:
            passed += 1
            print(f"ok   {package}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
