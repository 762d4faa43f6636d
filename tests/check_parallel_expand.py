#!/usr/bin/env python3
"""A crate of 2,000 derives expanded by the nightly compiler's parallel front
end (-Zthreads=8) and by a single thread: the -Zunpretty=expanded outputs
must be byte-identical, and so must two parallel runs.

usage: check_parallel_expand.py SCRATCH_DIR   (run from the source tree)
"""
import os
import shutil
import subprocess
import sys
from pathlib import Path

SOURCE = Path.cwd()
COUNT = 2000

SHAPES = [
    "pub struct Plain{i} {{ pub a: u8, pub b: (u16, [u32; 4]) }}",
    "#[derive(Clone)] pub struct Cloned{i}<T> {{ #[vorlin(clone)] pub a: Vec<T>, pub b: Option<T> }}",
    "pub struct Borrowed{i}<'a, T: ?Sized> {{ pub a: &'a str, pub b: &'a T, pub c: Option<&'a [u8]> }}",
    "pub enum Enum{i}<'a, #[vorlin(may_borrow)] T, U> {{ A(&'a str, U), B {{ x: T, y: &'a u8 }}, C }}",
    "#[vorlin(may_borrow(A, B))] pub struct Items{i}<A, B, C> {{ pub a: A, pub b: Vec<B>, pub c: C }}",
    "pub struct Tuple{i}<'x>(pub &'x u8, #[vorlin(clone)] pub String, pub [&'x str; 2]);",
    "pub struct Unit{i};",
    "pub enum Copyable{i} {{ A, B(u8), C {{ x: i64 }} }}",
]


def crate_source():
    lines = ["#![allow(dead_code)]", "use vorlin_derive::VorLin;", ""]
    for i in range(COUNT):
        lines.append("#[derive(VorLin)]")
        lines.append(SHAPES[i % len(SHAPES)].format(i=i))
    return "\n".join(lines) + "\n"


def expanded(crate, threads, target):
    cmd = ["cargo", "+nightly", "rustc", "--offline", "--quiet", "--lib", "--manifest-path",
           str(crate / "Cargo.toml"), "--", f"-Zthreads={threads}", "-Zunpretty=expanded"]
    env = dict(os.environ, CARGO_TARGET_DIR=str(target))
    r = subprocess.run(cmd, capture_output=True, env=env, timeout=3000)
    if r.returncode != 0:
        sys.exit(f"-Zthreads={threads}: exit {r.returncode}\n{r.stderr.decode(errors='replace')[-3000:]}")
    return r.stdout


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    crate = Path(sys.argv[1])
    shutil.rmtree(crate / "src", ignore_errors=True)
    (crate / "src").mkdir(parents=True)
    (crate / "Cargo.toml").write_text(f"""[package]
name = "parallel_expand"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
vorlin-derive = {{ path = "{SOURCE}" }}
vorlin = {{ path = "{SOURCE / 'vorlin'}" }}

[workspace]
""")
    (crate / "src" / "lib.rs").write_text(crate_source())
    target = crate / "target"
    single = expanded(crate, 1, target)
    parallel = expanded(crate, 8, target)
    again = expanded(crate, 8, target)
    impls = single.count(b"vorlin::VorLin<'vl,")
    print(f"{len(single)} bytes expanded, {impls} impls")
    faults = []
    if impls != COUNT:
        faults.append(f"expected {COUNT} impls in the expansion, found {impls}")
    for name, other in (("-Zthreads=8", parallel), ("second -Zthreads=8", again)):
        if other != single:
            at = next(i for i, (a, b) in enumerate(zip(single, other)) if a != b) if len(other) == len(single) \
                else min(len(single), len(other))
            faults.append(f"{name} differs from -Zthreads=1 at byte {at}: "
                          f"{single[max(0, at - 80):at + 80]!r} vs {other[max(0, at - 80):at + 80]!r}")
    for f in faults:
        print("FAIL:", f)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
