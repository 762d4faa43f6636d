#!/usr/bin/env python3
"""Runs the benchmarks and writes bench/RESULTS.md.

    bench/run.py [--quick] [--runs R] [--only expand,core,inside,build,floor]

expand  per-item expansion cost through nightly rustc (-Z time-passes, the
        expand_crate pass) for the derive, the three floors and a crate
        without derive, at N = 200, 2,000 and 10,000 items, and per field
        for items of 10 to 10,000 fields;
core    the core alone (Google Benchmark: lexer, parser, derive per item,
        warm and with cold caches) and the code lines its calls touch
        (callgrind, where valgrind is installed);
inside  each step of a derive call timed inside the compiler (the record
        floor: input records, core, output tokens) and the core's share of
        the same compiler run's per-item expansion cost;
build   clean builds of vorlin-derive beside the syn 1 stack, alternately;
floor   the floor under vorlin-derive's clean build (dev, -j2 and default):
        its Rust steps plus the C++ front end alone (see build_floor.py),
        beside the syn stack's clean build, alternately;
compile the compiler CPU time of the core's sources at the build script's
        levels, the size of their code, and the build script's own compile,
        for this tree's HEAD beside a base revision (--base), alternately
        (see core_compile.py).

Runs are interleaved (every kind once per round) so that the noise of a
shared machine falls on all of them alike; medians, min and max are quoted.
--quick runs one small round of everything (a smoke test, not a measurement).
Generated crates and build trees go to bench/target/.
"""

import argparse
import datetime
import json
import os
import pickle
import re
import shutil
import statistics
import struct
import subprocess
import sys
import time
from pathlib import Path

BENCH = Path(__file__).resolve().parent
ROOT = BENCH.parent
TARGET = BENCH / "target"
WORK = TARGET / "work"
sys.path.insert(0, str(BENCH))
import build_floor  # noqa: E402
import core_compile  # noqa: E402
import gen_crate  # noqa: E402

ITEM_SETS = [200, 2000, 10000]
FIELD_SETS = [10, 100, 1000, 10000]  # fields per item; FIELDS_TOTAL / F items
FIELDS_TOTAL = 10000
# syn: a derive of the same name on the syn stack (bench/syn_stack), for
# what a syn-based derive's expansion costs on the same items.
KINDS = ["none", "empty", "touch", "replay", "derive", "syn"]
FIELD_KINDS = ["none", "replay", "derive"]
MACRO_CRATE = {"empty": "vl_floor_empty", "touch": "vl_floor_touch", "replay": "vl_floor_replay",
               "record": "vl_floor_record", "derive": "vorlin_derive", "syn": "vl_bench_syn_stack"}
DEPENDENCY = {
    "empty": 'vl-floor-empty = {{ path = "{b}/floors/empty" }}',
    "touch": 'vl-floor-touch = {{ path = "{b}/floors/touch" }}',
    "replay": 'vl-floor-replay = {{ path = "{b}/floors/replay" }}\nvorlin = {{ path = "{r}/vorlin" }}',
    "record": 'vl-floor-record = {{ path = "{b}/floors/record" }}\nvorlin = {{ path = "{r}/vorlin" }}',
    "derive": 'vorlin-derive = {{ path = "{r}" }}\nvorlin = {{ path = "{r}/vorlin" }}',
    "syn": 'vl-bench-syn-stack = {{ path = "{b}/syn_stack" }}',
}


def log(*args):
    print(*args, file=sys.stderr, flush=True)


def run(cmd, cwd=None, env=None, check=True):
    proc = subprocess.run(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if check and proc.returncode != 0:
        sys.exit(f"failed ({proc.returncode}): {' '.join(map(str, cmd))}\n{proc.stdout[-4000:]}{proc.stderr[-8000:]}")
    return proc


def stats(values):
    return {"median": statistics.median(values), "min": min(values), "max": max(values), "n": len(values)}


# ---------------------------------------------------------------- crates

class Set:
    def __init__(self, key, items, units, unit, kinds):
        self.key, self.items, self.units, self.unit, self.kinds = key, items, units, unit, kinds

    def crate(self, kind):
        return f"b-{self.key}-{kind}"


def sets(quick):
    n_sets = [200, 2000] if quick else ITEM_SETS
    f_sets = [10, 1000] if quick else FIELD_SETS
    out = [Set("n1", gen_crate.items(1, "N1x"), 1, "item", KINDS)]
    for n in n_sets:
        out.append(Set(f"n{n}", gen_crate.items(n, f"N{n}x"), n, "item", KINDS))
    for f in f_sets:
        m = FIELDS_TOTAL // f
        out.append(Set(f"f{f}", gen_crate.wide(f, m, f"F{f}x"), m * f, "field", FIELD_KINDS))
    return out


def write_if_changed(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_text() != text:
        path.write_text(text)


def generate(all_sets):
    members = []
    for s in all_sets:
        for kind in s.kinds + ["record"]:
            name = s.crate(kind)
            members.append(f'"crates/{name}"')
            deps = DEPENDENCY.get(kind, "").format(b=BENCH, r=ROOT)
            write_if_changed(WORK / "crates" / name / "Cargo.toml",
                             f'[package]\nname = "{name}"\nversion = "0.0.0"\nedition = "2021"\npublish = false\n\n'
                             f'[lib]\npath = "lib.rs"\n\n[dependencies]\n{deps}\n')
            head = "#![allow(dead_code, unused_imports)]\nuse std::borrow::Cow;\n"
            if kind != "none":
                head += f"use {MACRO_CRATE[kind]}::VorLin;\n"
            body = gen_crate.render(s.items, derive=kind != "none", helpers=kind != "none")
            write_if_changed(WORK / "crates" / name / "lib.rs", head + "\n" + body)
    write_if_changed(WORK / "Cargo.toml",
                     "[workspace]\nresolver = \"2\"\nmembers = [\n    " + ",\n    ".join(members) + ",\n]\n")
    # The syn stack's crates come from Debian's packaged registry.
    write_if_changed(WORK / ".cargo" / "config.toml", (BENCH / "syn_stack" / "cargo-config.toml").read_text())


def merge_records(record_dir, out):
    entries = []
    for f in sorted(record_dir.glob("*.bin")):
        data = f.read_bytes()
        at = 0
        while at < len(data):
            (nl,) = struct.unpack_from("<I", data, at)
            name = data[at + 4:at + 4 + nl]
            at += 4 + nl
            (rc,) = struct.unpack_from("<I", data, at)
            records = data[at + 4:at + 4 + rc * 32]
            at += 4 + rc * 32
            (tl,) = struct.unpack_from("<I", data, at)
            text = data[at + 4:at + 4 + tl]
            at += 4 + tl
            entries.append((name, rc, records, text))
    entries.sort(key=lambda e: e[0])
    header = 8 + 24 * len(entries)
    table, blob = [], bytearray()
    for name, rc, records, text in entries:
        no = header + len(blob)
        blob += name
        ro = header + len(blob)
        blob += records
        to = header + len(blob)
        blob += text
        table.append(struct.pack("<6I", no, len(name), ro, rc, to, len(text)))
    out.write_bytes(b"VLRP" + struct.pack("<I", len(entries)) + b"".join(table) + bytes(blob))
    return len(entries)


def cargo_env(extra=None):
    # No unstable features for any crate: proc-macro2 would otherwise turn on
    # span features that the nightly compiler no longer has.
    env = dict(os.environ, CARGO_TARGET_DIR=str(WORK / "target"), CARGO_TERM_COLOR="never",
               RUSTFLAGS="-Zallow-features=")
    env.update(extra or {})
    return env


def build_crates(all_sets):
    generate(all_sets)
    records = WORK / "records"
    shutil.rmtree(records, ignore_errors=True)
    records.mkdir(parents=True)
    replay_data = WORK / "replay.bin"
    # The record crates expand once with the derive, writing its outputs down.
    for s in all_sets:
        (WORK / "crates" / s.crate("record") / "lib.rs").touch()
    pkgs = [a for s in all_sets for k in s.kinds + ["record"] if k != "replay" for a in ("-p", s.crate(k))]
    log("building the bench crates and recording the derive's output ...")
    run(["cargo", "+nightly", "check", "--offline", "-j4", *pkgs], cwd=WORK,
        env=cargo_env({"VL_BENCH_RECORD": str(records)}))
    count = merge_records(records, replay_data)
    expected = sum(len(s.items) for s in all_sets)
    if count != expected:
        sys.exit(f"recorded {count} outputs, expected {expected}")
    pkgs = [a for s in all_sets if "replay" in s.kinds for a in ("-p", s.crate("replay"))]
    run(["cargo", "+nightly", "check", "--offline", "-j4", *pkgs], cwd=WORK,
        env=cargo_env({"VL_REPLAY_DATA": str(replay_data)}))
    return {"VL_REPLAY_DATA": str(replay_data)}


EXPAND_RE = re.compile(r'time: (\{"pass":"expand_crate".*\})')


def expand_time(s, kind, env):
    crate = WORK / "crates" / s.crate(kind)
    (crate / "lib.rs").touch()
    proc = run(["cargo", "+nightly", "rustc", "--offline", "--profile", "check", "--lib", "-p", s.crate(kind),
                "--", "-Z", "time-passes", "-Z", "time-passes-format=json"], cwd=WORK, env=cargo_env(env))
    m = EXPAND_RE.search(proc.stderr)
    if not m:
        sys.exit(f"no expand_crate time for {s.crate(kind)}:\n{proc.stderr[-3000:]}")
    return json.loads(m.group(1))["time"]


def bench_expand(runs, quick):
    all_sets = sets(quick)
    env = build_crates(all_sets)
    times = {(s.key, k): [] for s in all_sets for k in s.kinds}
    for r in range(runs):
        log(f"expansion round {r + 1}/{runs}")
        for s in all_sets:
            # Every other round in reverse, so that no kind always runs
            # right after the same neighbour.
            for kind in (s.kinds if r % 2 == 0 else s.kinds[::-1]):
                times[(s.key, kind)].append(expand_time(s, kind, env))
    # Per unit: the crate's expand_crate time beyond the same crate without
    # the derive, less the fixed cost of a one-item crate (loading the macro),
    # paired run by run.
    fixed = {k: statistics.median(a - b for a, b in zip(times[("n1", k)], times[("n1", "none")])) for k in KINDS}
    per_unit, per_round = {}, {}
    for s in all_sets:
        if s.key == "n1":
            continue
        for kind in s.kinds:
            if kind == "none":
                continue
            per_round[(s.key, kind)] = [unit_cost(s, t, n, fixed[kind])
                                        for t, n in zip(times[(s.key, kind)], times[(s.key, "none")])]
            per_unit[(s.key, kind)] = stats(per_round[(s.key, kind)])
    # Derive over replay within each round: the two ran moments apart, so
    # the machine's load falls on both alike.
    paired = {s.key: stats([d / r for d, r in zip(per_round[(s.key, "derive")], per_round[(s.key, "replay")])])
              for s in all_sets if s.key != "n1" and "replay" in s.kinds}
    return {"sets": all_sets, "times": times, "fixed": fixed, "per_unit": per_unit, "paired": paired,
            "instructions": expand_instructions(all_sets, env, quick), "runs": runs}


def unit_cost(s, total, none, fixed):
    """µs per unit: a crate's expand_crate time (s) beyond the same crate
    without the derive, less the fixed cost of a one-item crate; per item
    the one item that fixed cost includes is left out too."""
    return (total - none - fixed) / max(s.units - (1 if s.unit == "item" else 0), 1) * 1e6


def expand_instructions(all_sets, env, quick):
    """User-space instructions of the whole compiler run, derive and replay
    crates alike, counted by `perf stat`: the two produce the same impls, so
    their difference is what the derive executes beyond the floor, free of
    the machine's noise. None without a usable perf."""
    if shutil.which("perf") is None:
        return None
    out = {}
    for s in all_sets:
        if s.unit != "item" or s.key == "n1":
            continue
        counts = {}
        for kind in ("replay", "derive"):
            crate = WORK / "crates" / s.crate(kind)
            vals = []
            for _ in range(1 if quick else 3):
                (crate / "lib.rs").touch()
                proc = run(["perf", "stat", "-x,", "-e", "instructions:u,branch-misses:u", "--", "cargo", "+nightly", "rustc",
                            "--offline", "--profile", "check", "--lib", "-p", s.crate(kind)],
                           cwd=WORK, env=cargo_env(env), check=False)
                m = re.search(r"^(\d+),[^,]*,instructions", proc.stderr, re.M)
                b = re.search(r"^(\d+),[^,]*,branch-misses", proc.stderr, re.M)
                if proc.returncode != 0 or not m:
                    return None
                vals.append((int(m.group(1)), int(b.group(1)) if b else 0))
            counts[kind] = [statistics.median(v[i] for v in vals) for i in range(2)]
        items = len(s.items)
        out[s.key] = {"items": items, "extra": (counts["derive"][0] - counts["replay"][0]) / items,
                      "branch_misses": (counts["derive"][1] - counts["replay"][1]) / items}
    return out


def bench_inside(quick):
    """Each step of a derive call timed inside the compiler: the record
    floor is the derive with a clock read around its three steps (input
    records, core, output tokens), writing the times down in batches. Each
    round also takes the record crate's expansion cost per item (as for the
    derive in bench_expand), so that the core's share is taken within one
    compiler run. Per item: the mean over the timed calls; medians over
    rounds."""
    all_sets = sets(quick)
    generate(all_sets)
    times_dir = TARGET / "times"
    runs = 1 if quick else 5
    n1 = next(s for s in all_sets if s.key == "n1")
    item_sets = [s for s in all_sets if s.unit == "item" and s.key != "n1"]
    rounds = {s.key: [] for s in item_sets}
    for r in range(runs):
        log(f"inside round {r + 1}/{runs}")
        fixed = expand_time(n1, "record", {}) - expand_time(n1, "none", {})
        for s in item_sets:
            shutil.rmtree(times_dir, ignore_errors=True)
            times_dir.mkdir(parents=True)
            t = {}
            for kind in (("none", "record") if r % 2 == 0 else ("record", "none")):
                t[kind] = expand_time(s, kind, {"VL_BENCH_TIMES": str(times_dir)} if kind == "record" else {})
            calls = [list(map(int, line.split())) for f in times_dir.glob("*.txt") for line in f.read_text().splitlines()]
            # The record floor leaves out the first call and a last partial batch of 32.
            if not len(s.items) - 33 <= len(calls) < len(s.items) or not calls:
                sys.exit(f"{s.crate('record')}: {len(calls)} timed calls for {len(s.items)} items")
            steps = [sum(c[i] for c in calls) / len(calls) / 1e3 for i in range(3)]
            rounds[s.key].append(steps + [unit_cost(s, t["record"], t["none"], fixed)])
    out = {}
    for s in item_sets:
        v = rounds[s.key]
        out[s.key] = {"items": len(s.items),
                      **{name: statistics.median(x[i] for x in v)
                         for i, name in enumerate(("input", "core", "output", "cost"))},
                      "share": stats([x[1] / x[3] for x in v])}
    return {"runs": runs, "sets": out}


# ---------------------------------------------------------------- core

def bench_core(quick):
    build = TARGET / "cmake"
    # The core at the optimisation level bridge/build.rs gives it
    # (VL_CORE_OPT overrides it, to compare levels).
    opt = re.search(r'const OPT: &str = "([^"]*)"', (ROOT / "bridge/build.rs").read_text())
    default = opt.group(1) if opt else "-O1"
    flags = os.environ.get("VL_CORE_OPT") or default
    run(["cmake", "-S", str(ROOT), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=", f"-DCMAKE_CXX_FLAGS={flags}",
         "-DVL_RUST_TESTS=OFF"])
    run(["cmake", "--build", str(build), "-j4", "--target", "vl_core_bench", "vl_alloc_count"])
    items = TARGET / "core-items.rs"
    items.write_text(gen_crate.render(gen_crate.items(2000, "Core"), derive=False))
    allocs = run([str(build / "vl_alloc_count"), str(items)]).stdout.splitlines()[0]
    args = [str(build / "vl_core_bench"), "--benchmark_format=json", f"--items={items}"]
    if quick:
        args.append("--benchmark_min_time=0.05")
    else:
        args += ["--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"]
    out = json.loads(run(args).stdout)
    footprint = code_footprint(build / "vl_core_bench", items) if shutil.which("valgrind") else None
    results = {}
    for b in out["benchmarks"]:
        if b.get("aggregate_name", "median") != "median":
            continue
        name = b.get("run_name", b["name"]).removesuffix("/manual_time")
        results[name] = b
    return {"flags": flags, "default": default, "results": results, "footprint": footprint,
            "allocs": allocs}


CALLGRIND_ADDR = re.compile(r"^(0x[0-9a-f]+|[+-]\d+|\*)\s")
CALLGRIND_NAME = re.compile(r"^c?ob=\((\d+)\)(?: (.*))?")


def code_footprint(binary, items):
    """Instructions per item and distinct 64-byte lines of the core's code
    that BM_Expand's calls execute over the items (callgrind --dump-instr):
    what a call fetches again when the compiler's work between two calls
    has evicted it."""
    out = TARGET / "footprint.cg"
    proc = run(["valgrind", "--tool=callgrind", "--dump-instr=yes", f"--callgrind-out-file={out}",
                "--toggle-collect=*vl_expand*", "--toggle-collect=*vl_output_free*", str(binary),
                f"--items={items}", "--benchmark_filter=BM_Expand$", "--benchmark_min_time=0.01"])
    m = re.search(r"Collected : (\d+)", proc.stderr)
    n_items = sum(1 for line in items.read_text().split("\n\n") if line.strip())
    names, current, addr, lines, calls = {}, None, 0, set(), False
    with open(out) as f:
        for line in f:
            if line.startswith(("ob=", "cob=")):
                k = CALLGRIND_NAME.match(line)
                if k.group(2):
                    names[k.group(1)] = k.group(2).strip()
                if line.startswith("ob="):
                    current = names[k.group(1)]
                continue
            if line.startswith("calls="):
                calls = True
                continue
            a = CALLGRIND_ADDR.match(line)
            if a:
                tok = a.group(1)
                if tok.startswith("0x"):
                    addr = int(tok, 16)
                elif tok[0] in "+-":
                    addr += int(tok)
                # The line after calls= is the call's cost: the callee's, not code here.
                if not calls and current and current.endswith("/vl_core_bench"):
                    lines.add(addr // 64)
                calls = False
    out.unlink()
    return {"instructions": int(m.group(1)) / n_items if m else None, "lines": len(lines)}


# ---------------------------------------------------------------- build

def syn_stack_dir():
    d = TARGET / "syn-stack"
    (d / ".cargo").mkdir(parents=True, exist_ok=True)
    shutil.copy(BENCH / "syn_stack/Cargo.toml", d / "Cargo.toml")
    shutil.copy(BENCH / "syn_stack/lib.rs", d / "lib.rs")
    shutil.copy(BENCH / "syn_stack/cargo-config.toml", d / ".cargo/config.toml")
    return d


def clean_build(which, profile, jobs):
    target = TARGET / "clean" / which
    shutil.rmtree(target, ignore_errors=True)
    cmd = ["cargo", "build", "--offline"]
    if which == "vorlin-derive":
        cmd += ["-p", "vorlin-derive", "--lib"]
        cwd = ROOT
    else:
        cwd = syn_stack_dir()
    if profile == "release":
        cmd.append("--release")
    if jobs:
        cmd += ["-j", str(jobs)]
    env = dict(os.environ, CARGO_TARGET_DIR=str(target), CARGO_TERM_COLOR="never")
    start = time.perf_counter()
    run(cmd, cwd=cwd, env=env)
    return time.perf_counter() - start


def bench_build(runs):
    configs = [(p, j) for p in ("dev", "release") for j in (2, None)]
    times = {(w, p, j): [] for w in ("vorlin-derive", "syn") for p, j in configs}
    clean_build("syn", "dev", None)  # a warm-up: the registry index and lock file
    for r in range(runs):
        log(f"clean-build round {r + 1}/{runs}")
        for p, j in configs:
            order = ("vorlin-derive", "syn") if r % 2 == 0 else ("syn", "vorlin-derive")
            for w in order:
                times[(w, p, j)].append(clean_build(w, p, j))
    return {"configs": configs, "times": times, "runs": runs}


def bench_floor(runs):
    configs = [(p, j) for p in ("dev", "release") for j in (2, None)]
    rounds = {c: [] for c in configs}
    syn = {c: [] for c in configs}
    for r in range(runs):
        log(f"build-floor round {r + 1}/{runs}")
        for p, j in configs:
            # The build script compiles the core alike in both profiles, so
            # the cheapest compile is measured once, in the first round.
            rounds[(p, j)].append(build_floor.measure(ROOT, TARGET / "clean" / "floor", p, j,
                                                      cheapest=r == 0))
            syn[(p, j)].append(clean_build("syn", p, j))
    return {"runs": runs, "floor": {c: build_floor.summarise(rounds[c]) for c in configs},
            "syn": {c: stats(syn[c]) for c in configs}}


def bench_compile(runs, base):
    got = core_compile.measure(TARGET, [base, "HEAD"], runs)
    return {"runs": runs, "revs": core_compile.summarise(got)}


# ---------------------------------------------------------------- report

def fmt(x, digits=1):
    return f"{x:.{digits}f}"


def report(expand, core, build, quick, floor=None, saved_at=None, inside=None, compile_=None):
    saved_at = saved_at or {}

    def heading(title, part):
        when = saved_at.get(part)
        return f"## {title}" + (f" (from the saved run of {when})" if when else "")

    lines = ["# Benchmark results", "",
             f"Written by `bench/run.py{' --quick' if quick else ''}` on "
             f"{datetime.datetime.now().strftime('%Y-%m-%d %H:%M')}; "
             f"{os.cpu_count()} cores, shared with other builds, so medians and side-by-side ratios are what "
             "counts, not single absolute times. "
             + ("**Quick mode: one round, a smoke test, not a measurement.**" if quick else ""), ""]
    toolchains = run(["rustc", "+nightly", "--version"]).stdout.strip()
    lines += [f"Compiler for the expansion runs: `{toolchains}`.", ""]
    verdicts = []
    if expand:
        pu, sets_ = expand["per_unit"], expand["sets"]
        lines += [heading("Expansion cost through the compiler", "expand"), "",
                  f"`-Z time-passes` `expand_crate`, {expand['runs']} interleaved runs per crate. Cost per item: the "
                  "crate's expansion time beyond the same crate without any derive, less the fixed cost of a "
                  "one-item crate (loading the macro), divided by the items; µs, median [min, max] over runs.", "",
                  "| items | empty floor | touch floor | replay floor | derive | derive / replay | paired "
                  "| syn-based derive | derive / syn |",
                  "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
        ratios = []
        for s in sets_:
            if s.unit != "item" or s.key == "n1":
                continue
            cells = [f"{fmt(pu[(s.key, k)]['median'])} [{fmt(pu[(s.key, k)]['min'])}, {fmt(pu[(s.key, k)]['max'])}]"
                     for k in ("empty", "touch", "replay", "derive")]
            ratio = pu[(s.key, "derive")]["median"] / pu[(s.key, "replay")]["median"]
            ratios.append(ratio)
            pr = expand.get("paired", {}).get(s.key)
            paired = f"{pr['median']:.2f}× [{pr['min']:.2f}, {pr['max']:.2f}]" if pr else ""
            sy = pu.get((s.key, "syn"))
            syn = (f"{fmt(sy['median'])} [{fmt(sy['min'])}, {fmt(sy['max'])}] | "
                   f"{pu[(s.key, 'derive')]['median'] / sy['median']:.2f}×") if sy else " | "
            lines.append(f"| {s.units:,} | " + " | ".join(cells) + f" | {ratio:.2f}× | {paired} | {syn} |")
        lines += ["", "derive / replay is the ratio of the two medians; paired is the median over rounds of the "
                  "ratio within each round, the derive and the replay floor having run moments apart. The "
                  "syn-based derive (bench/syn_stack) parses each item with syn, walks its field types mutably "
                  "and quotes an empty `Unpin` impl: its output is smaller than the derive's, so the compiler "
                  "has less to take in after it.", ""]
        ins = expand.get("instructions")
        if ins:
            lines += ["Instructions (`perf stat -e instructions:u`, whole compiler run, median of 3 runs, 1 with --quick) that the derive "
                      "executes beyond the replay floor, per item: " +
                      ", ".join(f"{v['extra'] / 1e3:,.1f} k at {v['items']:,} items" for v in ins.values()) +
                      ("; branch mispredictions beyond the floor's, per item: " +
                       ", ".join(f"{v['branch_misses']:,.0f}" for v in ins.values())
                       if all("branch_misses" in v for v in ins.values()) else "") +
                      ". The core runs with cold caches and predictors inside the compiler, so its time there "
                      "is well above its instructions' worth in a warm benchmark loop (The core alone, below)."]
        fixed = expand["fixed"]
        lines += ["", "Fixed cost of a one-item crate beyond the crate without derive (loading the macro and one "
                  "call), ms: " + ", ".join(f"{k} {fixed[k] * 1e3:.2f}" for k in KINDS if k != "none" and k in fixed) + ".", ""]
        lines += ["Whole `expand_crate` time, ms, median [min, max]:", "",
                  "| crate | " + " | ".join(KINDS) + " |", "|---|" + "---:|" * len(KINDS)]
        for s in sets_:
            row = []
            for k in KINDS:
                t = expand["times"].get((s.key, k))
                row.append(f"{statistics.median(t) * 1e3:.1f} [{min(t) * 1e3:.1f}, {max(t) * 1e3:.1f}]" if t else "")
            label = f"{s.units:,} items" if s.unit == "item" else f"{s.units // len(s.items) if s.items else 0:,} fields × {len(s.items):,}"
            lines.append(f"| {label} | " + " | ".join(row) + " |")
        lines += ["", "Per field, items of F fields (10,000 fields in all, a seventh of them clone fields), µs per "
                  "field, median [min, max]:", "",
                  "| fields per item | items | replay floor | derive | derive / replay |", "|---:|---:|---:|---:|---:|"]
        fields = [s for s in sets_ if s.unit == "field"]
        for s in fields:
            r_, d_ = pu[(s.key, "replay")], pu[(s.key, "derive")]
            lines.append(f"| {s.units // len(s.items):,} | {len(s.items):,} | {fmt(r_['median'], 2)} [{fmt(r_['min'], 2)}, "
                         f"{fmt(r_['max'], 2)}] | {fmt(d_['median'], 2)} [{fmt(d_['min'], 2)}, {fmt(d_['max'], 2)}] | "
                         f"{d_['median'] / r_['median']:.2f}× |")
        lines.append("")
        verdicts.append(("Per-item expansion within 1.2× of the replay floor at every N",
                         all(r <= 1.2 for r in ratios), ", ".join(f"{r:.2f}×" for r in ratios)))
        item_sets = [s for s in sets_ if s.unit == "item" and s.key != "n1"]
        growth_items = pu[(item_sets[-1].key, "derive")]["median"] / pu[(item_sets[0].key, "derive")]["median"]
        growth_fields = pu[(fields[-1].key, "derive")]["median"] / pu[(fields[0].key, "derive")]["median"]
        verdicts.append(("Linear in items and fields (per-unit cost at the largest size ≤ 1.2× the smallest)",
                         growth_items <= 1.2 and growth_fields <= 1.2,
                         f"per item {item_sets[-1].units:,} / {item_sets[0].units:,} items: {growth_items:.2f}×; "
                         f"per field {fields[-1].units // len(fields[-1].items):,} / "
                         f"{fields[0].units // len(fields[0].items):,} fields: {growth_fields:.2f}×"))
    if core:
        res = core["results"]
        lines += [heading("The core alone", "core"), "",
                  f"Google Benchmark (`vl_core_bench`), core compiled with `{core['flags']}` "
                  + ("as `bridge/build.rs` compiles the derive's sources"
                     if core["flags"] == core.get("default", core["flags"])
                     else f"(`VL_CORE_OPT`; `bridge/build.rs` compiles the derive's sources at `{core['default']}`)")
                  + ", over 2,000 items of the same mix; median of 5 repetitions.", "",
                  "| benchmark | per item | items/s | tokens/s |", "|---|---:|---:|---:|"]
        for name, b in res.items():
            ips = b.get("items_per_second")
            tps = b.get("tokens_per_second") or b.get("tokens")
            per = f"{1e6 / ips:.2f} µs" if ips else ""
            lines.append(f"| {name} | {per} | {ips:,.0f} | {tps:,.0f} |" if ips and tps else f"| {name} | {per} | | |")
        lines.append("")
        if any(n.startswith("BM_ExpandCold") for n in res):
            lines += ["BM_ExpandCold times only the calls of BM_Expand, with the caches as the compiler "
                      "leaves them between two derive calls: flush:0 back to back, flush:1 after walking "
                      "4 MiB of data (the code and data come from the shared L3), flush:2 with the program's "
                      "code also flushed from every cache level (it comes from memory).", ""]
        if core.get("allocs"):
            m = re.search(r"median (\d+)\s+mean ([\d.]+)\s+max (\d+)", core["allocs"])
            lines += [f"Heap allocations per derive call through the C boundary (`vl_alloc_count`, the same "
                      f"items): {core['allocs']}.", ""]
            if m:
                verdicts.append(("At most 5 heap allocations per derive call", int(m.group(3)) <= 5,
                                 f"median {m.group(1)}, mean {m.group(2)}, max {m.group(3)}"))
        fp = core.get("footprint")
        if fp:
            lines += [f"Code the calls touch (callgrind `--dump-instr`, BM_Expand over the same items): "
                      f"{fp['lines']:,} distinct 64-byte lines of the core's code, "
                      f"{fp['instructions'] / 1e3:,.1f} k instructions per item. Inside the compiler a call "
                      "finds most of these lines evicted by the compiler's own work since the last call, "
                      "so they, more than the instructions, set the core's time there.", ""]
        if expand and "BM_Expand" in res and not inside:
            core_us = 1e6 / res["BM_Expand"]["items_per_second"]
            key = f"n{2000 if any(s.key == 'n2000' for s in expand['sets']) else 200}"
            d = expand["per_unit"][(key, "derive")]["median"]
            verdicts.append(("The core's own time under 10 % of the derive's per-item expansion cost",
                             core_us / d < 0.10, f"{core_us:.2f} µs of {d:.1f} µs = {100 * core_us / d:.1f} % "
                             "(in the benchmark loop)"))
    if inside:
        lines += [heading("Inside the compiler", "inside"), "",
                  "Each step of a derive call timed with a clock read around it while the compiler expands the "
                  "crate: the record floor is the derive itself with the clocks added. Per item, the mean over "
                  "the crate's calls (all but the first, which also loads the code, and a last partial batch); "
                  "beside it the same compiler run's expansion cost per item, taken as for the derive above. "
                  f"Medians of {inside['runs']} rounds; µs. The core share is the median over rounds of the core's "
                  "time over the run's expansion cost, [min, max].", "",
                  "| items | input records | core | output tokens | the three steps | expansion cost | core share |",
                  "|---:|---:|---:|---:|---:|---:|---:|"]
        for v in inside["sets"].values():
            sh = v["share"]
            lines.append(f"| {v['items']:,} | {v['input']:.2f} | {v['core']:.2f} | {v['output']:.2f} | "
                         f"{v['input'] + v['core'] + v['output']:.2f} | {v['cost']:.1f} | {100 * sh['median']:.1f} % "
                         f"[{100 * sh['min']:.1f}, {100 * sh['max']:.1f}] |")
        lines += ["", "The rest of a call's expansion cost is the compiler's: handing the input to the derive, "
                  "and parsing and taking in its output.", ""]
        verdicts.append(("The core's own time under 10 % of the derive's per-item expansion cost",
                         all(v["share"]["median"] < 0.10 for v in inside["sets"].values()),
                         "inside the compiler: " + "; ".join(
                             f"{v['core']:.2f} µs of {v['cost']:.1f} µs, {100 * v['share']['median']:.1f} % at "
                             f"{v['items']:,} items" for v in inside["sets"].values())))
    if build:
        lines += [heading("Clean build of the derive", "build"), "",
                  f"Fresh target directory each time, `cargo build` (stable), vorlin-derive and the syn stack "
                  f"alternating, {build['runs']} runs each; seconds, median [min, max].", "",
                  "| profile | jobs | vorlin-derive | syn 1 + quote + proc-macro2 | ratio |", "|---|---|---:|---:|---:|"]
        ok, detail = True, []
        for p, j in build["configs"]:
            v, s_ = stats(build["times"][("vorlin-derive", p, j)]), stats(build["times"][("syn", p, j)])
            ratio = v["median"] / s_["median"]
            # dev at two jobs at most 0.8x the syn stack's; the rest below it.
            ok &= ratio <= 0.8 if (p, j) == ("dev", 2) else ratio < 1.0
            detail.append(f"{p} -j{j or 'default'} {ratio:.2f}×")
            lines.append(f"| {p} | {j or 'default'} | {fmt(v['median'], 2)} [{fmt(v['min'], 2)}, {fmt(v['max'], 2)}] | "
                         f"{fmt(s_['median'], 2)} [{fmt(s_['min'], 2)}, {fmt(s_['max'], 2)}] | {ratio:.2f}× |")
        lines.append("")
        if floor:
            reach = [f"{p} -j{j or 'default'}: floors {f['front_floor']:.2f} s (front end) and "
                     f"{f['cheapest_floor']:.2f} s (cheapest compile) vs half the syn stack "
                     f"{floor['syn'][(p, j)]['median'] / 2:.2f} s" for (p, j), f in floor["floor"].items()]
            detail.append("floors: " + "; ".join(reach))
        verdicts.append(("Clean build of vorlin-derive at most 0.8× the syn stack's (dev, -j2), below it "
                         "otherwise", ok, "; ".join(detail)))
    if floor:
        lines += [heading("The floor under the clean build", "floor"), "",
                  "What a clean build of vorlin-derive cannot go below, whatever the C++ code generation costs "
                  "(`bench/build_floor.py`): the two Rust steps as measured by `cargo build --timings` (compiling "
                  "the build script; compiling and linking the bridge crate) plus the C++ front end alone, each "
                  "unit the build script compiled run again with `-fsyntax-only`, scheduled on the same jobs. "
                  "Below it, the same with every unit replaced by one that only includes the standard headers "
                  f"the core uses (`{'`, `'.join(next(iter(floor['floor'].values()))['headers'])}`). "
                  "Above it, the Rust steps plus every unit compiled for real at the cheapest of -O0, -Og and "
                  "its own level (measured in the first round): what the build would cost if only compile time "
                  "counted, whatever that would do to the derive's speed. "
                  f"{floor['runs']} rounds alternating with the syn stack's clean build; seconds, medians.", "",
                  "| profile | jobs | units | whole build | build script | C++ (build script run) | bridge crate | "
                  "floor: Rust + cheapest compile | floor: Rust + front end | floor: Rust + headers only | "
                  "half the syn stack |",
                  "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
        for (p, j), f in floor["floor"].items():
            lines.append(f"| {p} | {j or 'default'} | {f['units']} | {fmt(f['whole'], 2)} | {fmt(f['script'], 2)} | "
                         f"{fmt(f['script_run'], 2)} | {fmt(f['crate'], 2)} | {fmt(f['cheapest_floor'], 2)} | "
                         f"{fmt(f['front_floor'], 2)} | "
                         f"{fmt(f['header_floor'], 2)} | {fmt(floor['syn'][(p, j)]['median'] / 2, 2)} |")
        lines.append("")
    if compile_:
        (base, b), (head, h) = list(compile_["revs"].items())
        lines += [heading("Compiling the core", "compile"), "",
                  "The compiler CPU time (user + sys) of every compile the build script runs for the core, at "
                  "the levels it gives them; the code and data size of the static library it makes; the time "
                  "cargo takes to compile the build script itself (`--timings`). A fresh dev build at -j 2 of "
                  f"each revision, alternating, {compile_['runs']} rounds; medians [min, max].", "",
                  "| revision | units | compiler CPU, s | code + data | build script compile, s |",
                  "|---|---:|---:|---:|---:|"]
        for sha, v in compile_["revs"].items():
            lines.append(f"| {sha} | {v['units']} | {fmt(v['cpu'], 2)} [{fmt(v['cpu_min'], 2)}, "
                         f"{fmt(v['cpu_max'], 2)}] | {v['size'] / 1000:.0f} KB | {fmt(v['script'], 2)} |")
        lines.append("")
        verdicts.append((f"The core's compile at least 4× cheaper than {base}'s", b["cpu"] / h["cpu"] >= 4,
                         f"{fmt(h['cpu'], 2)} s vs {fmt(b['cpu'], 2)} s: {b['cpu'] / h['cpu']:.1f}×"))
        verdicts.append((f"The core's code at most a quarter of {base}'s", h["size"] * 4 <= b["size"],
                         f"{h['size'] / 1000:.0f} KB vs {b['size'] / 1000:.0f} KB: "
                         f"{b['size'] / max(1, h['size']):.1f}× smaller"))
        verdicts.append((f"The build script's own compile no slower than {base}'s", h["script"] <= b["script"] * 1.05,
                         f"{fmt(h['script'], 2)} s vs {fmt(b['script'], 2)} s"))
    lines[6:6] = ["## Targets", "", "| target | met | measured |", "|---|---|---|"] + \
        [f"| {t} | {'yes' if m else '**no**'} | {d} |" for t, m, d in verdicts] + [""]
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--runs", type=int, default=25, help="interleaved rounds of expansion runs")
    ap.add_argument("--build-runs", type=int, default=5, help="rounds of clean builds")
    ap.add_argument("--only", default="expand,core,build,floor,inside,compile",
                    help="parts to measure; the others are taken from their last saved run, if any")
    ap.add_argument("--out", default=str(BENCH / "RESULTS.md"))
    ap.add_argument("--base", default="1314ff5", help="the revision the compile part compares HEAD with")
    args = ap.parse_args()
    runs = 1 if args.quick else args.runs
    only = set(args.only.split(","))
    parts = {"expand": lambda: bench_expand(runs, args.quick), "core": lambda: bench_core(args.quick),
             "build": lambda: bench_build(1 if args.quick else args.build_runs),
             "floor": lambda: bench_floor(1 if args.quick else 3), "inside": lambda: bench_inside(args.quick),
             "compile": lambda: bench_compile(1 if args.quick else 3, args.base)}
    results, saved_at = {}, {}
    for name, measure in parts.items():
        saved = TARGET / f"last-{name}{'-quick' if args.quick else ''}.pickle"
        if name in only:
            results[name] = measure()
            saved.write_bytes(pickle.dumps(results[name]))
        elif saved.exists():
            results[name] = pickle.loads(saved.read_bytes())
            saved_at[name] = datetime.datetime.fromtimestamp(saved.stat().st_mtime).strftime("%Y-%m-%d %H:%M")
        else:
            results[name] = None
    text = report(results["expand"], results["core"], results["build"], args.quick, results["floor"], saved_at,
                  results["inside"], results["compile"])
    Path(args.out).write_text(text)
    print(text)


if __name__ == "__main__":
    main()
