#!/usr/bin/env python3
"""Builds a crate against the packaged `.crate` files, as a user's build would.

Usage: tests/package_check.py [--target-dir DIR]

Runs `cargo package` (offline) for vorlin-derive and vorlin into DIR (default:
$CARGO_TARGET_DIR, else target/), checks that the derive's archive holds the
build's sources and nothing of the test tree, unpacks both archives into a
scratch directory and builds and runs a small crate there that derives
VorLin for a borrowing struct and an enum and checks the converted values.
"""

import argparse
import os
import subprocess
import sys
import tarfile
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

USER_MANIFEST = """\
[package]
name = "packaged-user"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
vorlin = { path = "../vorlin-0.1.0" }
vorlin-derive = { path = "../vorlin-derive-0.1.0" }

[workspace]
"""

USER_MAIN = """\
#![deny(warnings)]
use std::borrow::Cow;
use vorlin::VorLin;
use vorlin_derive::VorLin;

#[derive(VorLin)]
struct Header<'a> {
    name: &'a str,
    value: Cow<'a, str>,
    #[vorlin(clone)]
    tags: Vec<String>,
}

#[derive(VorLin, Clone, Copy, PartialEq, Debug)]
enum Level { Low, High(u8) }

fn main() {
    let owned = Header { name: "host", value: Cow::Owned("example.org".to_string()), tags: vec!["a".into()] };
    let view = Header::vor_lin(&owned);
    assert_eq!(view.name, "host");
    assert!(matches!(view.value, Cow::Borrowed("example.org")));
    assert_eq!(view.tags, ["a"]);
    assert_eq!(Level::vor_lin(&Level::High(3)), Level::High(3));
    assert_eq!(Level::vor_lin(&Level::Low), Level::Low);
    println!("packaged derive works");
}
"""

# What the derive's archive must hold (its build compiles every .cpp under
# src/ and includes the headers and tables next to them), and must not.
REQUIRED_SUFFIXES = (".cpp", ".h", ".inc", ".def")
REQUIRED_DIRS = ("src/", "include/")
FORBIDDEN_PREFIXES = ("tests/", "tools/", "bench/", "fuzz/", "cmake/", "examples/", ".ci/", "build/", "CMake")


def run(command, cwd, env=None):
    result = subprocess.run(command, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        sys.stdout.write(result.stdout)
        sys.exit(f"package_check: `{' '.join(map(str, command))}` failed")
    return result.stdout


def check_contents(archive, stem):
    names = [n.split("/", 1)[1] for n in archive.getnames() if "/" in n]
    faults = [f"packaged but not needed: {n}" for n in names if n.startswith(FORBIDDEN_PREFIXES)]
    packaged = set(names)
    for directory in REQUIRED_DIRS:
        for path in sorted((ROOT / directory).rglob("*")):
            rel = path.relative_to(ROOT).as_posix()
            if path.is_file() and path.suffix in REQUIRED_SUFFIXES and rel not in packaged:
                faults.append(f"needed by the build but not packaged: {rel}")
    for name in ("Cargo.toml", "README.md", "LICENSE-MIT", "LICENSE-APACHE", "bridge/build.rs", "bridge/lib.rs"):
        if name not in packaged:
            faults.append(f"missing from {stem}: {name}")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--target-dir", default=os.environ.get("CARGO_TARGET_DIR"))
    args = parser.parse_args()
    target_dir = Path(args.target_dir) if args.target_dir else ROOT / "target"

    run(["cargo", "package", "--offline", "--allow-dirty", "--no-verify", "--quiet",
         "--target-dir", str(target_dir), "-p", "vorlin-derive", "-p", "vorlin"], ROOT)
    crates = {stem: target_dir / "package" / f"{stem}.crate" for stem in ("vorlin-derive-0.1.0", "vorlin-0.1.0")}

    faults = []
    with tempfile.TemporaryDirectory(prefix="vl-package-") as scratch:
        scratch = Path(scratch)
        for stem, crate in crates.items():
            with tarfile.open(crate) as archive:
                if stem.startswith("vorlin-derive"):
                    faults += check_contents(archive, stem)
                archive.extractall(scratch, filter="data")
        if faults:
            print("\n".join(faults))
            sys.exit("package_check: the archive's contents are wrong")
        user = scratch / "user"
        (user / "src").mkdir(parents=True)
        (user / "Cargo.toml").write_text(USER_MANIFEST, encoding="utf-8")
        (user / "src" / "main.rs").write_text(USER_MAIN, encoding="utf-8")
        env = dict(os.environ, CARGO_TARGET_DIR=str(scratch / "target"))
        out = run(["cargo", "run", "--offline", "--quiet"], user, env)
        if "packaged derive works" not in out:
            sys.stdout.write(out)
            sys.exit("package_check: the scratch crate did not run")
    print("ok: packaged crates build and the derive works")
    return 0


if __name__ == "__main__":
    sys.exit(main())
