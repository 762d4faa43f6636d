#!/usr/bin/env python3
"""Compares the lexer with rustc over Rust source files.

Each file is wrapped in `dump_macro::dump_tokens! { ... }` and compiled by
rustc with a macro that lists the tokens it receives; `vorlin-expand
--tokens` lists the same wrapped file. The two listings must agree token by
token: kind, text, spacing, delimiters and line:col ranges.

usage: lexdiff.py VORLIN_EXPAND WORKDIR FILE_OR_DIR...
Exit status 0 when every file agrees (files rustc rejects must be rejected
by the lexer too).
"""
import concurrent.futures
import os
import pathlib
import re
import subprocess
import sys

HEADER = "dump_macro::dump_tokens! {\n"
FOOTER = "\n}\n"
ERROR_LINE = re.compile(r"^.*?:(\d+):(\d+): error(?:\[E\d+\])?: (.*)$")
OUR_ERROR = re.compile(r"^.*?:(\d+):(\d+): (.*)$")
HERE = pathlib.Path(__file__).resolve().parent


def build_macro(work):
    lib = work / "libdump_macro.so"
    subprocess.run(["rustc", "--edition", "2021", "--crate-type", "proc-macro",
                    "--crate-name", "dump_macro", "-o", str(lib), str(HERE / "dump_macro.rs")],
                   check=True)
    return lib


def strip_wrapper(lines):
    # Drop `dump_macro :: dump_tokens ! {` (6 records) and the closing `}`.
    return lines[6:-1]


def edition_of(path, text):
    # A case file may name its edition on its first line; a crate's file
    # takes its manifest's edition (2015 when it names none).
    m = re.match(r"// edition:(\d{4})", text)
    if m:
        return m.group(1)
    for d in path.resolve().parents:
        manifest = d / "Cargo.toml"
        if manifest.exists():
            m = re.search(r'^edition\s*=\s*"(\d{4})"', manifest.read_text(errors="replace"), re.M)
            return m.group(1) if m else "2015"
    return "2021"


def check(expand, lib, work, index, path):
    try:
        text = path.read_bytes().decode("utf-8")
    except (UnicodeDecodeError, OSError):
        return None
    edition = edition_of(path, text)
    wrapped = work / f"w{index}.rs"
    wrapped.write_text(HEADER + text + FOOTER, encoding="utf-8")
    out = work / f"w{index}.rustc.txt"
    if out.exists():
        out.unlink()
    env = dict(os.environ, DUMP_OUT=str(out))
    r = subprocess.run(["rustc", "--edition", edition, "--crate-type", "lib", "--emit=metadata",
                        "-o", str(work / f"w{index}.rmeta"), "--extern", f"dump_macro={lib}",
                        "-A", "warnings", "--error-format=short", str(wrapped)],
                       env=env, capture_output=True, text=True)
    ours = subprocess.run([expand, "--edition", edition, "--tokens", str(wrapped)], capture_output=True, text=True)
    if r.returncode != 0 or not out.exists():
        first = next((m for m in map(ERROR_LINE.match, r.stderr.splitlines()) if m), None)
        theirs = [first.group(1), first.group(2), first.group(3)] if first else ["?", "?", "?"]
        if ours.returncode == 4:
            m = OUR_ERROR.match(ours.stderr.strip())
            mine = [m.group(1), m.group(2), m.group(3)] if m else ["?", "?", ours.stderr]
            # The short format may append the primary label to the message.
            if mine[:2] != theirs[:2] or not theirs[2].startswith(mine[2]):
                return f"{path}: rustc rejects at {':'.join(theirs)}, the lexer at {':'.join(mine)}"
            return None
        return f"{path}: rustc rejects ({':'.join(theirs)}), the lexer accepts"
    if ours.returncode != 0:
        return f"{path}: the lexer rejects: {ours.stderr.strip()}"
    want = out.read_text(encoding="utf-8").splitlines()
    got = strip_wrapper(ours.stdout.splitlines())
    for k, (w, g) in enumerate(zip(want, got)):
        if w != g:
            return f"{path}: record {k}: rustc `{w}`, lexer `{g}`"
    if len(want) != len(got):
        return f"{path}: rustc gives {len(want)} records, the lexer {len(got)}"
    wrapped.unlink()
    out.unlink()
    return None


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    expand = sys.argv[1]
    work = pathlib.Path(sys.argv[2]).resolve()
    work.mkdir(parents=True, exist_ok=True)
    files = []
    for arg in sys.argv[3:]:
        p = pathlib.Path(arg)
        files.extend(sorted(p.rglob("*.rs")) if p.is_dir() else [p])
    lib = build_macro(work)
    faults = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for fault in pool.map(lambda a: check(expand, lib, work, *a), enumerate(files)):
            if fault:
                faults.append(fault)
                print(fault, flush=True)
    print(f"{len(files)} files, {len(faults)} disagreements")
    return 1 if faults else 0


sys.exit(main())
