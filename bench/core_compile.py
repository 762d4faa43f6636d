"""What compiling the core costs, for two revisions side by side: the
compiler CPU time of the core's sources (every compile the build script
runs, at the levels it gives them), the size of the code they make, and
the time cargo takes to compile the build script itself.

Each revision is checked out in a git worktree under bench/target/rev-*;
each round builds each revision once, alternately, from a fresh target
directory (`cargo build -p vorlin-derive --lib`, dev profile, -j 2), with
the C++ compiler behind bench/cxx_cpu.py, which logs each compile's CPU
time.
"""

import os
import shutil
import statistics
import subprocess
from pathlib import Path

import build_floor

BENCH = Path(__file__).resolve().parent
ROOT = BENCH.parent


def _worktree(target, rev):
    sha = subprocess.run(["git", "rev-parse", "--short", rev], cwd=ROOT, check=True,
                         capture_output=True, text=True).stdout.strip()
    d = target / f"rev-{sha}"
    if not d.exists():
        subprocess.run(["git", "worktree", "add", "--detach", "-f", str(d), sha], cwd=ROOT,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return sha, d


def _code_size(lib):
    """Bytes of code and data in the static library (text + data)."""
    out = subprocess.run(["size", "-t", str(lib)], check=True, capture_output=True,
                         text=True).stdout.strip().splitlines()[-1].split()
    return int(out[0]) + int(out[1])


def _build(tree, target):
    shutil.rmtree(target, ignore_errors=True)
    log = target.parent / (target.name + ".cxx.log")
    log.unlink(missing_ok=True)
    env = dict(os.environ, CARGO_TARGET_DIR=str(target), CARGO_TERM_COLOR="never",
               CXX=str(BENCH / "cxx_cpu.py"), VL_REAL_CXX=os.environ.get("CXX", "c++"),
               VL_CXX_LOG=str(log))
    subprocess.run(["cargo", "build", "--offline", "-p", "vorlin-derive", "--lib", "-j", "2",
                    "--timings"], cwd=tree, env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    cpu = sum(float(line.split("\t")[0]) for line in log.read_text().splitlines())
    units = len(log.read_text().splitlines())
    libs = list(target.glob("debug/build/vorlin-derive-*/out/libvorlin_core.a"))
    script_compile, _, _ = build_floor._timings(target)
    return {"cpu": cpu, "units": units, "size": _code_size(libs[0]) if libs else 0,
            "script": script_compile}


def measure(target, revs, runs):
    """{rev: {"cpu": [...], "size": bytes, "units": n, "script": [...]}}"""
    target = Path(target).resolve()
    trees = [_worktree(target, r) for r in revs]
    got = {sha: {"cpu": [], "script": [], "size": 0, "units": 0} for sha, _ in trees}
    for r in range(runs):
        order = trees if r % 2 == 0 else list(reversed(trees))
        for sha, tree in order:
            one = _build(tree, target / "compile" / sha)
            got[sha]["cpu"].append(one["cpu"])
            got[sha]["script"].append(one["script"])
            got[sha]["size"] = one["size"]
            got[sha]["units"] = one["units"]
    return got


def summarise(got):
    return {sha: {"cpu": statistics.median(v["cpu"]), "cpu_min": min(v["cpu"]),
                  "cpu_max": max(v["cpu"]), "script": statistics.median(v["script"]),
                  "size": v["size"], "units": v["units"]} for sha, v in got.items()}
