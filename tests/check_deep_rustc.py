#!/usr/bin/env python3
"""Deep items inside the real compiler, on the compiler's own thread stack.

A scratch crate (its own workspace, depending on the derive and the trait
crate by path) is built once per case with JSON diagnostics:

- nesting the derive accepts (1,000 parenthesized levels, 100 levels of
  borrowed generic and array types, under the trait solver's limit): the crate compiles and its test converts a
  value through the generated impl;
- 3,000 levels, which the compiler itself survives: one error from the
  derive, "nesting too deep", located inside the field's type; no crash;
- 100,000 levels with RUST_MIN_STACK raised, so the compiler's own parser
  gets that far: the same single error, no crash.

usage: check_deep_rustc.py SCRATCH_DIR   (run from the source tree)
"""
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

SOURCE = Path.cwd()
TOO_DEEP = "nesting too deep"  # a prefix of the message


def manifest():
    return f"""[package]
name = "deep_items"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
vorlin-derive = {{ path = "{SOURCE}" }}
vorlin = {{ path = "{SOURCE / 'vorlin'}" }}

[workspace]
"""


def accepted(n, m):
    # Parentheses cost the trait solver nothing; nested generic and array
    # types cost it one level each, so they stay under its recursion limit.
    parens = "(" * n + "u8" + ")" * n
    options = "Option<" * m + "&'a str" + ">" * m
    arrays = "[" * m + "u8" + "; 1]" * m
    value = "Some(" * m + "\"x\"" + ")" * m
    array_value = "[" * m + "7" + "]" * m
    return f"""#![allow(unused_parens)]
#![recursion_limit = "1024"]
use vorlin::VorLin;
use vorlin_derive::VorLin;

#[derive(VorLin, Clone, Copy)]
pub struct Parens {{ pub a: {parens} }}

#[derive(VorLin)]
pub struct Options<'a> {{ pub a: {options} }}

#[derive(VorLin, Clone, Copy)]
pub struct Arrays {{ pub a: {arrays} }}

#[test]
fn converts() {{
    let p = Parens {{ a: 3 }};
    assert_eq!(<Parens as VorLin<'_, Parens>>::vor_lin(&p).a, 3);
    let o = Options {{ a: {value} }};
    let _: Options<'_> = VorLin::vor_lin(&o);
    let a = Arrays {{ a: {array_value} }};
    let _: Arrays = VorLin::vor_lin(&a);
}}
"""


def too_deep(n):
    # The field's type starts on line 4, column 15. Without the allow, the
    # compiler's own unused-parentheses lint takes minutes to render.
    return ("#![allow(unused_parens)]\nuse vorlin_derive::VorLin;\n#[derive(VorLin)]\n"
            "pub struct S { a: " + "(" * n + "u8" + ")" * n + " }\n")


def cargo(crate, *args, env=None):
    cmd = [os.environ.get("CARGO", "cargo"), *args, "--offline", "--message-format=json",
           "--manifest-path", str(crate / "Cargo.toml")]
    return subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=1800)


def diagnostics(stdout):
    for line in stdout.splitlines():
        try:
            msg = json.loads(line)
        except json.JSONDecodeError:
            continue
        if msg.get("reason") == "compiler-message" and msg["target"]["name"] == "deep_items":
            yield msg["message"]


def run_case(crate, name, text, expect_error, env_extra=None):
    (crate / "src" / "lib.rs").write_text(text)
    env = dict(os.environ, **(env_extra or {}))
    r = cargo(crate, "build", env=env) if expect_error else cargo(crate, "test", "--lib", env=env)
    errors = [d for d in diagnostics(r.stdout) if d["level"] == "error"]
    tail = r.stderr[-1500:]
    if not expect_error:
        if r.returncode != 0:
            return f"{name}: does not build or pass (exit {r.returncode}): " + \
                "; ".join(d["message"] for d in errors[:3]) + "\n" + tail
        return None
    if r.returncode == 0:
        return f"{name}: built, expected the error {TOO_DEEP!r}"
    if "SIGSEGV" in r.stderr or "overflowed its stack" in r.stderr or "SIGABRT" in r.stderr:
        return f"{name}: the compiler crashed:\n{tail}"
    ours = [d for d in errors if d["message"].startswith(TOO_DEEP)]
    if len(ours) != 1:
        return f"{name}: expected one error {TOO_DEEP!r}, got " + \
            repr([d["message"] for d in errors][:5]) + "\n" + tail
    span = next(s for s in ours[0]["spans"] if s["is_primary"])
    if span["line_start"] != 4 or span["column_start"] < 15:
        return f"{name}: error at {span['line_start']}:{span['column_start']}, expected inside the type on line 4"
    return None


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    crate = Path(sys.argv[1])
    shutil.rmtree(crate, ignore_errors=True)
    (crate / "src").mkdir(parents=True)
    (crate / "Cargo.toml").write_text(manifest())
    cases = [
        ("accepted nesting (1000 parentheses, 100 generic and array levels)", accepted(1000, 100), False, None),
        ("3000 levels", too_deep(3000), True, None),
        ("100000 levels, raised RUST_MIN_STACK", too_deep(100_000), True, {"RUST_MIN_STACK": str(4 << 30)}),
    ]
    faults = []
    for name, text, expect_error, env in cases:
        fault = run_case(crate, name, text, expect_error, env)
        print(f"{name}: {'FAIL' if fault else 'ok'}")
        if fault:
            faults.append(fault)
    for f in faults:
        print("FAIL:", f)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
