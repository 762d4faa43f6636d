#!/usr/bin/env python3
"""A stand-in C++ compiler for measuring: runs the real one ($VL_REAL_CXX,
default c++) with the same arguments and appends its CPU time (user + sys,
seconds) and its input file to $VL_CXX_LOG, one tab-separated line per
compile (`-c` invocations only; other calls are passed through unlogged)."""

import os
import subprocess
import sys


def main():
    real = os.environ.get("VL_REAL_CXX", "c++").split()
    args = sys.argv[1:]
    proc = subprocess.Popen(real + args)
    _, status, usage = os.wait4(proc.pid, 0)
    code = os.waitstatus_to_exitcode(status)
    log = os.environ.get("VL_CXX_LOG")
    if log and "-c" in args and code == 0:
        source = next((a for a in args if a.endswith(".cpp")), "?")
        with open(log, "a") as f:
            f.write(f"{usage.ru_utime + usage.ru_stime:.4f}\t{source}\n")
    sys.exit(code)


if __name__ == "__main__":
    main()
