#!/usr/bin/env python3
"""The core built for Windows with MinGW-w64's g++ (Debian's g++-mingw-w64-x86-64).

1. bridge/build.rs, compiled by rustc as a plain program, runs as cargo would
   run it for x86_64-pc-windows-gnu, with -Wall -Wextra -Werror in
   CXXFLAGS_x86_64_pc_windows_gnu: it must pick x86_64-w64-mingw32-g++ and
   its ar, build the library from Windows objects and print its link lines.
2. Every source of that build is compiled on its own, -std=c++20 -Wall
   -Wextra -Werror -pedantic-errors, so that each stands without the others
   of its unit and uses no GNU extension (MSVC has none of them), and the
   core includes no header but the standard library's (MinGW-w64 has some
   POSIX headers, MSVC none) and spells compiler-specific attributes and
   builtins only in src/util/portability.h.
3. A Windows program calling the C boundary links against the library: no
   symbol outside the C++ runtime and the Windows C runtime.

A missing compiler fails the check: CI installs it.

usage: mingw_check.py WORKDIR
"""
import os
import re
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CXX = "x86_64-w64-mingw32-g++"
WARNINGS = ["-std=c++20", "-Wall", "-Wextra", "-Werror"]

# The C++ standard library's headers, and the C headers of the C boundary.
STANDARD_HEADERS = set("""
    algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
    condition_variable coroutine deque exception execution expected filesystem format forward_list
    fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator latch
    limits list locale map memory memory_resource mutex new numbers numeric optional ostream queue
    random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
    sstream stack stdexcept stop_token streambuf string string_view syncstream system_error thread
    tuple type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant
    vector version cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp
    csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
    stddef.h stdint.h stdbool.h
""".split())

PROBE = r"""
#include <cstdio>
#include "vl/abi.h"

// `struct S;` through the boundary; prints the expansion's token count.
int main() {
  const char text[] = "structS";
  VlToken tokens[3] = {};
  tokens[0].kind = VL_TOKEN_IDENT;
  tokens[0].text_begin = 0;
  tokens[0].text_len = 6;
  tokens[1].kind = VL_TOKEN_IDENT;
  tokens[1].text_begin = 6;
  tokens[1].text_len = 1;
  tokens[2].kind = VL_TOKEN_PUNCT;
  tokens[2].ch = ';';
  VlInput input = {tokens, 3, text, sizeof text - 1};
  VlOutput* out = vl_expand(&input);
  size_t len = 0;
  vl_output_tokens(out, &len);
  std::printf("%zu\n", len);
  vl_output_free(out);
  return len > 0 ? 0 : 1;
}
"""


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    work = Path(sys.argv[1]).resolve()
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    if not shutil.which(CXX):
        print(f"FAIL {CXX} not found: install Debian's g++-mingw-w64-x86-64 (.ci/run does)")
        return 1
    faults = []

    rustc = shutil.which("rustc") or str(Path.home() / ".cargo" / "bin" / "rustc")
    script = work / "build_script"
    subprocess.run([rustc, "--edition", "2021", "--crate-name", "build_script_build",
                    str(ROOT / "bridge" / "build.rs"), "-o", str(script)], check=True)
    out = work / "out"
    out.mkdir()
    env = {
        "PATH": os.environ["PATH"], "HOME": os.environ.get("HOME", "/"),
        "TARGET": "x86_64-pc-windows-gnu", "HOST": "x86_64-pc-windows-gnu",
        "CARGO_CFG_TARGET_OS": "windows", "CARGO_CFG_TARGET_ENV": "gnu", "CARGO_CFG_TARGET_ARCH": "x86_64",
        "CARGO_CFG_TARGET_VENDOR": "pc", "CARGO_CFG_TARGET_FAMILY": "windows", "CARGO_CFG_WINDOWS": "",
        "CARGO_CFG_TARGET_FEATURE": "fxsr,sse,sse2",
        "OUT_DIR": str(out), "CARGO_MANIFEST_DIR": str(ROOT), "CARGO_PKG_NAME": "vorlin-derive",
        "NUM_JOBS": "4", "OPT_LEVEL": "0", "PROFILE": "debug", "DEBUG": "true", "RUSTC": rustc,
        "CXXFLAGS_x86_64_pc_windows_gnu": " ".join(WARNINGS[1:]),
    }
    done = subprocess.run([str(script)], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    lib = out / "libvorlin_core.a"
    if done.returncode != 0:
        faults.append(f"the build script failed:\n{done.stderr}")
    else:
        links = [l for l in done.stdout.splitlines() if l.startswith("cargo:rustc-link-")]
        want = [f"cargo:rustc-link-search=native={out}", "cargo:rustc-link-lib=static=vorlin_core",
                "cargo:rustc-link-lib=stdc++"]
        if links != want:
            faults.append(f"link lines {links}, expected {want}")
        # x86-64 COFF objects begin with the machine type 0x8664.
        objects = sorted((out / "obj").glob("unit_*.o"))
        wrong = [o.name for o in objects if o.read_bytes()[:2] != b"\x64\x86"]
        if not objects or wrong:
            faults.append(f"not x86-64 COFF objects: {wrong or 'none built'}")
        if not lib.is_file():
            faults.append(f"{lib} was not built")
    print(f"{'ok  ' if not faults else 'FAIL'} the build script for x86_64-pc-windows-gnu")

    # Each source alone: those the build script's unity files include.
    src = ROOT / "src"
    sources = sorted(Path(m) for unit in (out / "obj").glob("unit_*.cpp")
                     for m in re.findall(r'^#include "([^"]+)"', unit.read_text(), re.M))
    if not sources:
        faults.append("the build script wrote no unity files")

    def compile_one(source):
        args = [CXX, *WARNINGS, "-pedantic-errors", "-I", str(src), "-I", str(ROOT / "include"), "-fsyntax-only", str(source)]
        return source, subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)

    headers = sorted(p for p in list(src.rglob("*.h")) + list((ROOT / "include").rglob("*.h"))
                     if p.relative_to(ROOT).parts[:2] != ("src", "lex"))
    foreign = [f"{f.relative_to(ROOT)}: <{h}>" for f in sources + headers
               for h in re.findall(r"^\s*#\s*include\s*<([^>]+)>", f.read_text(), re.M) if h not in STANDARD_HEADERS]
    spelled = [f"{f.relative_to(ROOT)}:{n}: {line.strip()}" for f in sources + headers if f.name != "portability.h"
               for n, line in enumerate(f.read_text().splitlines(), 1)
               if re.search(r"__attribute__|\[\[\s*(gnu|clang|msvc)::|__builtin_|__declspec", line)]
    faults += foreign + spelled
    print(f"{'ok  ' if not foreign else 'FAIL'} the core includes only standard headers")
    print(f"{'ok  ' if not spelled else 'FAIL'} compiler-specific spellings only in src/util/portability.h")

    jobs = min(4, os.cpu_count() or 1)
    alone = []
    with ThreadPoolExecutor(jobs) as pool:
        for source, result in pool.map(compile_one, sources):
            if result.returncode != 0:
                alone.append(f"{source.relative_to(ROOT)}:\n{result.stdout}")
    faults += alone
    print(f"{'ok  ' if not alone else 'FAIL'} {len(sources)} sources compiled alone with {' '.join(WARNINGS)} -pedantic-errors")

    # A program linked against the library.
    if lib.is_file():
        probe = work / "probe.cpp"
        probe.write_text(PROBE)
        exe = work / "probe.exe"
        link = subprocess.run([CXX, *WARNINGS, "-I", str(ROOT / "include"), str(probe), str(lib), "-static",
                               "-o", str(exe)], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        linked = link.returncode == 0 and exe.read_bytes()[:2] == b"MZ"
        if not linked:
            faults.append(f"linking a program against the library failed:\n{link.stdout}")
        print(f"{'ok  ' if linked else 'FAIL'} a Windows program links against libvorlin_core.a")

    for fault in faults:
        print("     " + fault.replace("\n", "\n     "))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
