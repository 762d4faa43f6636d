#!/usr/bin/env python3
"""Compile-fail cases for the VorLin derive, checked from rustc's JSON diagnostics.

Usage: tests/run_fail.py [--target-dir DIR] [CASE.rs ...]

Builds vorlin-derive and vorlin once with cargo (offline) into DIR (default:
$VL_FAIL_TARGET_DIR, else $CARGO_TARGET_DIR, else target/), then compiles
every case of tests/crates/fail (or the given files) as a library with rustc
against them and compares the errors with the case's comments:

  // expect: L:C..L:C message     an error with exactly this message whose
                                  primary span runs from L:C to L:C (1-based
                                  columns, the end exclusive as rustc gives it)
  // expect-prefix: L:C..L:C text an error whose message starts with text
  // other-errors: reason         further errors from the compiler are
                                  allowed; errors from the derive never are
  // edition: 2018                the edition to compile with (default 2021)
  // ignore: reason               skip the case, saying why

Every expectation must be met by a distinct error, and every error must be
expected unless the case allows others. Prints one line per case and a closing
line "N passed, N failed"; exits non-zero when a case failed.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CASES = ROOT / "tests" / "crates" / "fail"

EXPECT_RE = re.compile(
    r"^\s*//\s*expect(?P<prefix>-prefix)?:\s*(?P<l1>\d+):(?P<c1>\d+)\.\.(?P<l2>\d+):(?P<c2>\d+)\s+(?P<msg>.*?)\s*$"
)
DIRECTIVE_RE = re.compile(r"^\s*//\s*(other-errors|edition|ignore):\s*(.*?)\s*$")


class Case:
    def __init__(self, path):
        self.path = path
        self.expects = []  # (is_prefix, (l1, c1, l2, c2), message)
        self.other_errors = False
        self.edition = "2021"
        self.ignore = None
        self.faults = []
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = EXPECT_RE.match(line)
            if match:
                span = tuple(int(match.group(k)) for k in ("l1", "c1", "l2", "c2"))
                self.expects.append((bool(match.group("prefix")), span, match.group("msg")))
                continue
            match = DIRECTIVE_RE.match(line)
            if match:
                key, value = match.groups()
                if key == "other-errors":
                    self.other_errors = True
                elif key == "edition":
                    self.edition = value
                else:
                    self.ignore = value or "no reason given"
            elif re.match(r"^\s*//\s*expect", line):
                self.faults.append(f"line {number}: malformed expectation: {line.strip()}")
        if not self.expects and not self.faults and self.ignore is None:
            self.faults.append("no `// expect:` line")


def build(target_dir):
    """Builds the derive and the trait crate; returns the --extern and -L arguments."""
    command = [
        "cargo", "build", "--offline", "--quiet", "--message-format=json",
        "--manifest-path", str(ROOT / "Cargo.toml"),
        "-p", "vorlin-derive", "-p", "vorlin",
        "--target-dir", str(target_dir),
    ]
    result = subprocess.run(command, stdout=subprocess.PIPE, text=True)
    artifacts = {}
    for line in result.stdout.splitlines():
        try:
            message = json.loads(line)
        except ValueError:
            continue
        if message.get("reason") == "compiler-message" and result.returncode != 0:
            sys.stderr.write(message["message"].get("rendered") or "")
        if message.get("reason") != "compiler-artifact":
            continue
        target = message["target"]
        if target["name"] in ("vorlin_derive", "vorlin") and set(target["kind"]) & {"lib", "proc-macro"}:
            wanted = [f for f in message["filenames"] if f.endswith((".so", ".dylib", ".dll", ".rlib"))]
            if wanted:
                artifacts[target["name"]] = wanted[0]
    if result.returncode != 0 or len(artifacts) != 2:
        sys.exit(f"run_fail: building vorlin-derive and vorlin failed ({' '.join(command)})")
    deps = Path(artifacts["vorlin"]).parent
    return [
        "--extern", f"vorlin_derive={artifacts['vorlin_derive']}",
        "--extern", f"vorlin={artifacts['vorlin']}",
        "-L", f"dependency={deps}",
    ]


def primary_span(diagnostic):
    for span in diagnostic.get("spans", []):
        if span.get("is_primary"):
            return span
    return None


def from_derive(diagnostic):
    """True for an error the derive emitted rather than one the compiler found.

    The derive reports through compile_error!, whose errors carry no error
    code; the compiler's own faults in generated code (E0277, E0507, ...) do.
    """
    return diagnostic.get("code") is None


def describe(diagnostic):
    span = primary_span(diagnostic)
    where = "no span"
    if span:
        where = f"{span['line_start']}:{span['column_start']}..{span['line_end']}:{span['column_end']}"
    return f"{where} {diagnostic['message']!r}"


def compile_case(case, extern_args, out_dir):
    command = [
        "rustc", "--edition", case.edition, "--crate-type", "lib", "--crate-name", "fail_case",
        "--error-format=json", "--emit=metadata", "--out-dir", str(out_dir),
        *extern_args, str(case.path),
    ]
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    errors = []
    for line in result.stderr.splitlines():
        try:
            diagnostic = json.loads(line)
        except ValueError:
            errors.append({"message": line, "spans": [], "code": None})
            continue
        if diagnostic.get("level") not in ("error", "error: internal compiler error"):
            continue
        message = diagnostic.get("message", "")
        if not diagnostic.get("spans") and (
            message.startswith("aborting due to") or message.startswith("For more information")
        ):
            continue
        errors.append(diagnostic)
    return result.returncode, errors


def check(case, returncode, errors):
    faults = list(case.faults)
    if returncode == 0:
        faults.append("compiled without error")
    unmatched = list(errors)
    for is_prefix, want_span, want_message in case.expects:
        found = None
        for diagnostic in unmatched:
            span = primary_span(diagnostic)
            if span is None:
                continue
            got_span = (span["line_start"], span["column_start"], span["line_end"], span["column_end"])
            message = diagnostic["message"]
            ok = message.startswith(want_message) if is_prefix else message == want_message
            if ok and got_span == want_span:
                found = diagnostic
                break
        if found is None:
            l1, c1, l2, c2 = want_span
            faults.append(f"missing error {l1}:{c1}..{l2}:{c2} {want_message!r}")
        else:
            unmatched.remove(found)
    for diagnostic in unmatched:
        if not case.other_errors:
            faults.append(f"unexpected error {describe(diagnostic)}")
        elif from_derive(diagnostic):
            faults.append(f"unexpected error from the derive {describe(diagnostic)}")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--target-dir",
                        default=os.environ.get("VL_FAIL_TARGET_DIR") or os.environ.get("CARGO_TARGET_DIR"),
                        help="cargo target directory for the derive and the trait crate")
    parser.add_argument("cases", nargs="*", type=Path, help="case files (default: all)")
    args = parser.parse_args()
    target_dir = Path(args.target_dir) if args.target_dir else ROOT / "target"
    paths = args.cases or sorted(CASES.glob("*.rs"))
    if not paths:
        print(f"no cases in {CASES}\n0 passed, 0 failed")
        return 0

    extern_args = build(target_dir)
    passed = failed = 0
    with tempfile.TemporaryDirectory(prefix="vl-run-fail-") as out_dir:
        for path in paths:
            case = Case(path)
            name = path.stem
            if case.ignore is not None:
                print(f"IGNORE {name}: {case.ignore}")
                continue
            returncode, errors = compile_case(case, extern_args, out_dir)
            faults = check(case, returncode, errors)
            if faults:
                failed += 1
                print(f"FAIL {name}")
                for fault in faults:
                    print(f"    {fault}")
                if any(fault.startswith("missing") for fault in faults):
                    for diagnostic in errors:
                        print(f"    got {describe(diagnostic)}")
            else:
                passed += 1
                print(f"ok   {name}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
