"""The floor under a clean build of vorlin-derive: what its build cannot go
below, whatever code generation costs.

A clean build has three steps in a row: cargo compiles the build script,
the build script compiles the C++ core (units in parallel on the jobs cargo
gives it), cargo compiles the bridge crate and links it. The floor keeps the
two Rust steps as measured (from `cargo build --timings`) and replaces the
core's compile by the C++ front end alone: each unit the build script
compiled, with the same compiler and flags but `-fsyntax-only` (parsing and
template instantiation, no code generated), scheduled on the same number of
jobs. A second, lower floor replaces every unit by one that only includes
the standard headers the core uses: what any C++ core with those headers
would pay. A third, higher one compiles every unit for real at each of
-O0, -Og and its own level and keeps the cheapest: what the build would
cost at the best optimisation level for compile time alone, whatever that
would do to the derive's speed.
"""

import json
import os
import re
import shutil
import statistics
import subprocess
import time
from pathlib import Path


def _timings(target):
    """(build-script compile, build-script run, crate compile) in seconds."""
    html = sorted((target / "cargo-timings").glob("cargo-timing-*.html"))[-1].read_text()
    units = json.loads(re.search(r"const UNIT_DATA = (\[.*?\]);", html, re.S).group(1))
    got = {}
    for u in units:
        if u["name"] != "vorlin-derive":
            continue
        kind = u.get("target", "").strip()
        got[kind] = u["duration"]
    return got.get("build-script", 0.0), got.get("build-script (run)", 0.0), got.get("", 0.0)


def _makespan(costs, workers):
    """Longest-first list scheduling of the unit costs on `workers` jobs."""
    loads = [0.0] * max(1, workers)
    for c in sorted(costs, reverse=True):
        i = loads.index(min(loads))
        loads[i] += c
    return max(loads)


def _time(cmd, cwd=None):
    start = time.perf_counter()
    subprocess.run(cmd, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def measure(root, target, profile, jobs, cxx="c++", cheapest=True):
    """One clean build in `profile` at `jobs` (None: cargo's default) and its
    floors; the cheapest-compile one only with `cheapest`."""
    shutil.rmtree(target, ignore_errors=True)
    cmd = ["cargo", "build", "--offline", "-p", "vorlin-derive", "--lib", "--timings"]
    if profile == "release":
        cmd.append("--release")
    if jobs:
        cmd += ["-j", str(jobs)]
    env = dict(os.environ, CARGO_TARGET_DIR=str(target), CARGO_TERM_COLOR="never")
    start = time.perf_counter()
    subprocess.run(cmd, cwd=root, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    whole = time.perf_counter() - start
    script, script_run, crate = _timings(target)
    out = "release" if profile == "release" else "debug"
    manifest = next(target.glob(f"{out}/build/vorlin-derive-*/out/obj/units.txt"))
    # Each line: the optimisation flags (space-separated), a tab, the unit.
    units = [(opt.split(), src) for opt, src in
             (line.split("\t") for line in manifest.read_text().splitlines() if line)]
    workers = jobs or os.cpu_count()
    include = ["-I", str(root / "src"), "-I", str(root / "include")]
    front = [_time([cxx, "-std=c++20", "-fPIC", *opt, *include, "-fsyntax-only", src]) for opt, src in units]
    # The headers of the sources the build script compiles (not the lexer's,
    # the dump's or the *_tools files').
    headers = sorted({h for f in (root / "src").rglob("*.[ch]*")
                      if "lex" not in f.parts and f.stem != "dump" and not f.stem.endswith("_tools")
                      for h in re.findall(r"^#include <([^>]+)>", f.read_text(), re.M)})
    probe = target / "std_headers.cpp"
    probe.write_text("".join(f"#include <{h}>\n" for h in headers))
    header_unit = _time([cxx, "-std=c++20", "-fPIC", *units[0][0], "-c", str(probe), "-o", str(probe.with_suffix(".o"))])
    compiled = None
    if cheapest:
        obj = target / "cheapest.o"
        compiled = [min(_time([cxx, "-std=c++20", "-fPIC", *o, *include, "-c", src, "-o", str(obj)])
                        for o in (["-O0"], ["-Og"], opt)) for opt, src in units]
    return {
        "whole": whole, "script": script, "script_run": script_run, "crate": crate,
        "units": len(units), "workers": workers,
        "front_floor": script + _makespan(front, workers) + crate,
        "header_floor": script + _makespan([header_unit] * len(units), workers) + crate,
        "cheapest_floor": None if compiled is None else script + _makespan(compiled, workers) + crate,
        "headers": headers,
    }


def summarise(rounds):
    keys = ["whole", "script", "script_run", "crate", "front_floor", "header_floor"]
    cheapest = [r["cheapest_floor"] for r in rounds if r["cheapest_floor"] is not None]
    return {k: statistics.median(r[k] for r in rounds) for k in keys} | {
        "cheapest_floor": statistics.median(cheapest) if cheapest else None,
        "units": rounds[0]["units"], "workers": rounds[0]["workers"], "headers": rounds[0]["headers"]}
