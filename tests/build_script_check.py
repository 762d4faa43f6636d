#!/usr/bin/env python3
"""The build script's choices per target, checked with stand-in programs.

bridge/build.rs is compiled by rustc as a plain program and run once per
scenario below, in a clean environment holding what cargo gives a build
script for that target (TARGET, HOST, CARGO_CFG_TARGET_*, OUT_DIR, ...) and
a PATH of stand-ins: compilers, archivers, vswhere.exe, the Visual Studio
developer-prompt scripts and cmd. Each stand-in records its arguments and
environment; the checker compares every command, its environment, the link
lines on stdout and the error of a failed run with the scenario's table.

The MSVC-style command lines of the clang-cl scenario are also run for
real, by clang-cl and llvm-lib (Debian's clang-tools-14 and llvm-14) on a
small source, so that a driver that reads them checks their spelling.

usage: build_script_check.py [--build-script FILE] [--only NAME] WORKDIR
"""
import argparse
import json
import re
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# The stand-in program, one copy per name; what it does follows from its name.
STANDIN = r'''
import json, os, shlex, subprocess, sys, time
name = os.path.basename(sys.argv[0])
args = sys.argv[1:]
record = {"tool": name, "path": sys.argv[0], "args": args,
          "env": {k: os.environ.get(k) for k in ("PATH", "INCLUDE", "LIB")}}

def save():
    out = os.path.join(os.environ["VL_RECORD_DIR"], "%d-%d.json" % (time.monotonic_ns(), os.getpid()))
    with open(out, "w") as f:
        json.dump(record, f)

def touch(path):
    open(path, "w").close()

if name == "vswhere.exe":
    save()
    install = os.environ.get("VL_VS_INSTALL")
    if install:
        print(install)
elif name == "cmd":
    # Runs the batch file the build script writes: `@call` of a developer
    # prompt script (whose `set NAME=VALUE` lines change this environment),
    # `@if errorlevel 1 exit /b 1`, `@echo`, `@set`.
    batch = open(args[-1]).read()
    record["batch"] = batch.splitlines()
    save()
    env = dict(os.environ)
    rc = 0
    for line in batch.splitlines():
        if line.startswith("@call "):
            words = shlex.split(line[len("@call "):])
            done = subprocess.run(words, stdout=subprocess.PIPE, text=True, env=env)
            rc = done.returncode
            for out in done.stdout.splitlines():
                if out.startswith("set "):
                    key, _, value = out[4:].partition("=")
                    env[key] = value
                else:
                    print(out)
        elif line == "@if errorlevel 1 exit /b 1":
            if rc >= 1:
                sys.exit(1)
        elif line.startswith("@echo "):
            print(line[len("@echo "):])
        elif line == "@set":
            for key in sorted(env):
                print("%s=%s" % (key, env[key]))
        else:
            sys.stderr.write("cmd stand-in: unknown line %r\n" % line)
            sys.exit(99)
elif name in ("vcvarsall.bat", "VsDevCmd.bat"):
    save()
    # The installation holds VC/Auxiliary/Build/vcvarsall.bat and
    # Common7/Tools/VsDevCmd.bat; its tools for an architecture are under
    # bin/<the script's arguments>.
    install = os.path.abspath(sys.argv[0])
    for _ in range(4 if name == "vcvarsall.bat" else 3):
        install = os.path.dirname(install)
    known = {"vcvarsall.bat": {"amd64", "x86", "arm64", "amd64_x86", "amd64_arm64", "arm64_amd64"},
             "VsDevCmd.bat": {"-arch=amd64 -host_arch=amd64 -no_logo", "-arch=arm64 -host_arch=arm64 -no_logo"}}
    arch = " ".join(args)
    print("**********************************************************************")
    print("** Visual Studio Developer Command Prompt")
    if arch not in known[name] or os.environ.get("VL_VS_REFUSE"):
        print("[ERROR:%s] Invalid command line argument: '%s'" % (name, arch))
        sys.exit(1)
    tools = os.path.join(install, "bin", arch.replace(" ", ""))
    print("set PATH=%s%s%s" % (tools, os.pathsep, os.environ["PATH"]))
    print("set INCLUDE=%s" % os.path.join(install, "include"))
    print("set LIB=%s" % os.path.join(install, "lib", arch.replace(" ", "")))
else:
    save()
    if name == os.environ.get("VL_FAILING_TOOL"):
        sys.stderr.write("%s: error: stand-in failure\n" % name)
        sys.exit(1)
    if "-print-file-name=libstdc++.a" in args:
        print(os.environ.get("VL_LIBSTDCXX", "libstdc++.a"))
    if args[-1:] == ["--version"]:
        # GCC's drivers name its maker; clang's name clang.
        gcc = ("g++" in name and "clang" not in name) or name == "c++"
        print(os.environ.get("VL_CXX_VERSION") or
              ("g++ (stand-in) 12.2.0\nCopyright (C) 2022 Free Software Foundation, Inc." if gcc else
               "clang version 14.0.6 (stand-in)" if "clang" in name else ""))
    for i, a in enumerate(args):
        if a in ("-o", "crs") and i + 1 < len(args):
            touch(args[i + 1])
        elif a.startswith("/Fo") or a.startswith("/OUT:"):
            touch(a.split(":", 1)[1] if a.startswith("/OUT:") else a[3:])
'''

LINUX = {
    "TARGET": "x86_64-unknown-linux-gnu", "HOST": "x86_64-unknown-linux-gnu",
    "CARGO_CFG_TARGET_OS": "linux", "CARGO_CFG_TARGET_ENV": "gnu", "CARGO_CFG_TARGET_ARCH": "x86_64",
    "CARGO_CFG_TARGET_VENDOR": "unknown", "CARGO_CFG_TARGET_FAMILY": "unix", "CARGO_CFG_UNIX": "",
    "CARGO_CFG_TARGET_FEATURE": "fxsr,sse,sse2",
}
MSVC = {
    "TARGET": "x86_64-pc-windows-msvc", "HOST": "x86_64-pc-windows-msvc",
    "CARGO_CFG_TARGET_OS": "windows", "CARGO_CFG_TARGET_ENV": "msvc", "CARGO_CFG_TARGET_ARCH": "x86_64",
    "CARGO_CFG_TARGET_VENDOR": "pc", "CARGO_CFG_TARGET_FAMILY": "windows", "CARGO_CFG_WINDOWS": "",
    "CARGO_CFG_TARGET_FEATURE": "fxsr,sse,sse2",
}
MSVC_ARM64 = dict(MSVC, TARGET="aarch64-pc-windows-msvc", HOST="aarch64-pc-windows-msvc",
                  CARGO_CFG_TARGET_ARCH="aarch64", CARGO_CFG_TARGET_FEATURE="neon")
# A 32-bit target built on a 64-bit host (as a build of the compiler itself would).
MSVC_X86_ON_X64 = dict(MSVC, TARGET="i686-pc-windows-msvc", CARGO_CFG_TARGET_ARCH="x86")
MINGW = dict(MSVC, TARGET="x86_64-pc-windows-gnu", HOST="x86_64-pc-windows-gnu", CARGO_CFG_TARGET_ENV="gnu")
APPLE = {
    "TARGET": "aarch64-apple-darwin", "HOST": "aarch64-apple-darwin",
    "CARGO_CFG_TARGET_OS": "macos", "CARGO_CFG_TARGET_ENV": "", "CARGO_CFG_TARGET_ARCH": "aarch64",
    "CARGO_CFG_TARGET_VENDOR": "apple", "CARGO_CFG_TARGET_FAMILY": "unix", "CARGO_CFG_UNIX": "",
    "CARGO_CFG_TARGET_FEATURE": "neon",
}
# A Linux target built from another Linux host.
LINUX_CROSS = dict(LINUX, TARGET="aarch64-unknown-linux-gnu", CARGO_CFG_TARGET_ARCH="aarch64",
                   CARGO_CFG_TARGET_FEATURE="neon")

GNU_FLAGS = ["-std=c++20", "-fPIC", "-fvisibility=hidden", "-I", "{src}", "-I", "{inc}"]
GNU_COMPILE = ["-Og", *GNU_FLAGS, "{user}", "-c", "{unit}", "-o", "{obj}"]
# GCC, which says so in `--version`, gets more of -Og.
GCC_OPT = ["-finline-functions-called-once", "-fcrossjumping", "-fno-reorder-blocks"]
GCC_COMPILE = ["-Og", *GCC_OPT, *GNU_FLAGS, "{user}", "-c", "{unit}", "-o", "{obj}"]
MINGW_COMPILE = ["-Og", *GCC_OPT, "-std=c++20", "-fvisibility=hidden", "-I", "{src}", "-I", "{inc}", "-c", "{unit}",
                 "-o", "{obj}"]
VERSION = ["--version"]
MSVC_COMPILE = ["/O1", "/nologo", "/std:c++20", "/EHsc", "/MD", "/utf-8", "/W4", "/wd4267",
                "/I", "{src}", "/I", "{inc}", "{user}", "/c", "{unit}", "/Fo{obj}"]
GNU_AR = ["crs", "{out}/libvorlin_core.a", "{objs}"]
MSVC_AR = ["/NOLOGO", "/OUT:{out}/vorlin_core.lib", "{objs}"]
CORE_LINK = ["cargo:rustc-link-search=native={out}", "cargo:rustc-link-lib=static=vorlin_core"]
STATIC_STDCXX = ["cargo:rustc-link-search=native={tmp}/gcc", "cargo:rustc-link-lib=static=stdc++"]
PRINT_STDCXX = [*GNU_FLAGS, "{user}", "-print-file-name=libstdc++.a"]
VCVARS = '@call "{vs}/VC/Auxiliary/Build/vcvarsall.bat" {arch}'
BATCH_TAIL = ["@if errorlevel 1 exit /b 1", "@echo vorlin-derive: environment", "@set"]
VSWHERE = ["-latest", "-products", "*", "-requires", "Microsoft.VisualStudio.Component.VC.Tools.x86.x64",
           "-property", "installationPath", "-utf8"]
VS_ENV = {"PATH": "{vs}/bin/{arch}:{bin}", "INCLUDE": "{vs}/include", "LIB": "{vs}/lib/{arch}"}


def vs_commands(arch, vswhere=VSWHERE, script=None):
    """The commands that find an installation and its environment."""
    call = script or VCVARS
    return [
        ("{pf}/Microsoft Visual Studio/Installer/vswhere.exe", vswhere),
        ("cmd", ["/d", "/c", "{out}/vl_devenv.bat"], {}, [call.format(vs="{vs}", arch=arch), *BATCH_TAIL]),
        ("vcvarsall.bat" if script is None else "VsDevCmd.bat", arch.split()),
    ]


def vs_build(arch):
    return [("{vs}/bin/%s/cl.exe" % arch, MSVC_COMPILE, VS_ENV),
            ("{vs}/bin/%s/lib.exe" % arch, MSVC_AR, VS_ENV)]


def hint(kind):
    return {"msvc": 'Visual Studio Build Tools (https://visualstudio.microsoft.com/downloads/) with the '
                    '"Desktop development with C++" workload',
            "apple": "install the Xcode command line tools with `xcode-select --install`",
            "mingw": "MinGW-w64's g++ (10 or later) on PATH, as `x86_64-w64-mingw32-g++` or `g++`",
            "linux": "g++ (10 or later) or clang++ (13 or later) on PATH (on Debian or Ubuntu: `apt-get install g++`)",
            }[kind]


# name, target, programs on PATH, extra environment, expected commands, link
# lines (None: the run fails), text of the error. A command is (program,
# arguments[, environment[, batch file lines]]); a program with a `/` is
# matched as a path, else by its file name. `{user}` stands for the
# CXXFLAGS the scenario's USER names (nothing without); `{unit}`, `{obj}` make a
# compile command one per unity file, `{objs}` stands for every object.
SCENARIOS = [
    # Linux: the same commands and link lines as before there were others.
    ("linux", LINUX, ["c++", "g++", "clang++", "ar"], {"VL_LIBSTDCXX": "{tmp}/gcc/libstdc++.a"},
     [("c++", VERSION), ("c++", GCC_COMPILE), ("ar", GNU_AR), ("c++", PRINT_STDCXX)],
     CORE_LINK + STATIC_STDCXX, None),
    ("linux, no libstdc++.a: the shared library", LINUX, ["g++", "ar"], {},
     [("g++", VERSION), ("g++", GCC_COMPILE), ("ar", GNU_AR), ("g++", PRINT_STDCXX)],
     CORE_LINK + ["cargo:rustc-link-lib=stdc++"], None),
    ("linux, CXX with flags and CXXFLAGS asking for libc++", LINUX, ["clang++", "ar"],
     {"CXX": "clang++ -m64", "CXXFLAGS": "-stdlib=libc++ -O2", "USER": "-stdlib=libc++ -O2"},
     [("clang++", ["-m64", *VERSION]), ("clang++", ["-m64", *GNU_COMPILE]), ("ar", GNU_AR)],
     CORE_LINK + ["cargo:rustc-link-lib=c++"], None),
    # The variables by precedence: VAR_<target> with underscores, with
    # dashes, HOST_VAR (TARGET_VAR is for cross builds), VAR.
    ("linux, CXX_<target> first", LINUX, ["cxx-underscored", "cxx-dashed", "cxx-host", "cxx-target", "cxx-plain",
                                          "ar-dashed", "ar-host", "ar-plain"],
     {"CXX_x86_64_unknown_linux_gnu": "cxx-underscored", "CXX_x86_64-unknown-linux-gnu": "cxx-dashed",
      "HOST_CXX": "cxx-host", "TARGET_CXX": "cxx-target", "CXX": "cxx-plain",
      "CXXFLAGS_x86_64-unknown-linux-gnu": "-DDASHED", "CXXFLAGS": "-DPLAIN", "USER": "-DDASHED",
      "AR_x86_64-unknown-linux-gnu": "ar-dashed", "HOST_AR": "ar-host", "AR": "ar-plain"},
     [("cxx-underscored", VERSION), ("cxx-underscored", GNU_COMPILE), ("ar-dashed", GNU_AR), ("cxx-underscored", PRINT_STDCXX)],
     CORE_LINK + ["cargo:rustc-link-lib=stdc++"], None),
    ("linux, HOST_ before the plain name, TARGET_ left alone", LINUX, ["cxx-host", "cxx-target", "cxx-plain", "ar"],
     {"HOST_CXX": "cxx-host", "TARGET_CXX": "cxx-target", "CXX": "cxx-plain", "TARGET_CXXFLAGS": "-DTARGET",
      "HOST_CXXFLAGS": "-DHOST", "CXXFLAGS": "-DPLAIN", "USER": "-DHOST"},
     [("cxx-host", VERSION), ("cxx-host", GNU_COMPILE), ("ar", GNU_AR), ("cxx-host", PRINT_STDCXX)],
     CORE_LINK + ["cargo:rustc-link-lib=stdc++"], None),
    ("linux cross build: TARGET_", LINUX_CROSS, ["cxx-host", "cxx-target", "cxx-plain", "ar", "ar-target"],
     {"HOST_CXX": "cxx-host", "TARGET_CXX": "cxx-target", "CXX": "cxx-plain", "TARGET_AR": "ar-target",
      "CXXFLAGS_aarch64_unknown_linux_gnu": "-DUNDERSCORED", "TARGET_CXXFLAGS": "-DTARGET",
      "USER": "-DUNDERSCORED"},
     [("cxx-target", VERSION), ("cxx-target", GNU_COMPILE), ("ar-target", GNU_AR), ("cxx-target", PRINT_STDCXX)],
     CORE_LINK + ["cargo:rustc-link-lib=stdc++"], None),
    ("linux, no compiler", LINUX, ["ar"], {}, [], None, hint("linux")),
    ("linux, CXX names a missing compiler", LINUX, ["g++", "ar"], {"CXX": "g++-99"}, [], None,
     "the C++ compiler named by CXX (`g++-99`) was not found"),
    ("linux, HOST_CXX names a missing compiler", LINUX, ["g++", "ar"], {"HOST_CXX": "/opt/none/g++", "CXX": "g++"},
     [], None, "the C++ compiler named by HOST_CXX (`/opt/none/g++`) was not found"),
    ("linux, the compiler fails", LINUX, ["g++", "ar"], {"VL_FAILING_TOOL": "g++"},
     [("g++", VERSION), ("g++", GNU_COMPILE)], None, "compiling the C++ core with `g++` failed"),

    # windows-msvc in a developer prompt: cl.exe and lib.exe on PATH, the
    # prompt's INCLUDE and LIB left to them.
    ("msvc, cl.exe on PATH", MSVC, ["cl.exe", "lib.exe", "c++", "ar"], {"INCLUDE": "/prompt/include", "LIB": "/prompt/lib"},
     [("cl.exe", MSVC_COMPILE, {"INCLUDE": "/prompt/include", "LIB": "/prompt/lib"}),
      ("lib.exe", MSVC_AR, {"INCLUDE": "/prompt/include"})],
     CORE_LINK, None),
    ("msvc, cl.exe of an x64 prompt", MSVC, ["cl.exe", "lib.exe", "cmd"],
     {"VSCMD_ARG_TGT_ARCH": "x64", "INCLUDE": "/prompt/include", "VS": "vcvarsall.bat amd64"},
     [("cl.exe", MSVC_COMPILE), ("lib.exe", MSVC_AR)], CORE_LINK, None),
    # A prompt for another architecture is passed over.
    ("msvc, cl.exe of an x86 prompt", MSVC, ["cl.exe", "lib.exe", "cmd"],
     {"VSCMD_ARG_TGT_ARCH": "x86", "INCLUDE": "/prompt/include", "VS": "vcvarsall.bat amd64"},
     vs_commands("amd64") + vs_build("amd64"), CORE_LINK, None),
    # cl.exe on PATH outside a prompt: the installation's environment, else
    # cl.exe as it is.
    ("msvc, cl.exe on PATH without INCLUDE", MSVC, ["cl.exe", "lib.exe", "cmd"], {"VS": "vcvarsall.bat amd64"},
     vs_commands("amd64") + vs_build("amd64"), CORE_LINK, None),
    ("msvc, cl.exe on PATH without INCLUDE nor installation", MSVC, ["cl.exe", "lib.exe", "cmd"], {"VS": "none"},
     [("{pf}/Microsoft Visual Studio/Installer/vswhere.exe", VSWHERE), ("cl.exe", MSVC_COMPILE), ("lib.exe", MSVC_AR)],
     CORE_LINK, None),
    ("msvc, static C runtime and CXXFLAGS", dict(MSVC, CARGO_CFG_TARGET_FEATURE="crt-static,fxsr,sse,sse2"),
     ["cl.exe", "lib.exe"], {"INCLUDE": "/prompt/include", "CXXFLAGS_x86_64_pc_windows_msvc": "/O2 /DNDEBUG",
                             "USER": "/O2 /DNDEBUG"},
     [("cl.exe", [a.replace("/MD", "/MT") for a in MSVC_COMPILE]), ("lib.exe", MSVC_AR)],
     CORE_LINK, None),
    # Outside a prompt: the newest installation through vswhere.exe, its
    # environment from vcvarsall.bat (VsDevCmd.bat where there is none).
    ("msvc through vswhere.exe", MSVC, ["cmd", "c++", "ar"], {"VS": "vcvarsall.bat amd64"},
     vs_commands("amd64") + vs_build("amd64"), CORE_LINK, None),
    ("msvc arm64 through vswhere.exe", MSVC_ARM64, ["cmd"], {"VS": "vcvarsall.bat arm64"},
     vs_commands("arm64", [w.replace("x86.x64", "ARM64") for w in VSWHERE]) + vs_build("arm64"),
     CORE_LINK, None),
    ("msvc x86 on an x64 host through vswhere.exe", MSVC_X86_ON_X64, ["cmd"], {"VS": "vcvarsall.bat amd64_x86"},
     vs_commands("amd64_x86") + vs_build("amd64_x86"), CORE_LINK, None),
    ("msvc through vswhere.exe and VsDevCmd.bat", MSVC, ["cmd"],
     {"VS": "VsDevCmd.bat -arch=amd64 -host_arch=amd64 -no_logo"},
     vs_commands("-arch=amd64 -host_arch=amd64 -no_logo", script='@call "{vs}/Common7/Tools/VsDevCmd.bat" {arch}')
     + vs_build("-arch=amd64-host_arch=amd64-no_logo"), CORE_LINK, None),
    ("msvc, the prompt script refuses the architecture", dict(MSVC_ARM64, HOST="x86_64-pc-windows-msvc"), ["cmd"],
     {"VS": "vcvarsall.bat amd64_arm64", "VL_VS_REFUSE": "1"},
     vs_commands("amd64_arm64", [w.replace("x86.x64", "ARM64") for w in VSWHERE]), None,
     "the Visual Studio developer prompt script `{vs}/VC/Auxiliary/Build/vcvarsall.bat amd64_arm64` failed"),
    ("msvc, vswhere.exe finds no installation", MSVC, ["cmd", "c++", "g++", "ar"], {"VS": "none"},
     [("{pf}/Microsoft Visual Studio/Installer/vswhere.exe", VSWHERE)], None, hint("msvc")),
    ("msvc, no Visual Studio", MSVC, ["cmd", "c++", "ar"], {}, [], None, hint("msvc")),

    # clang-cl when named, with llvm-lib of its version, else lib.exe.
    ("clang-cl", MSVC, ["clang-cl", "llvm-lib", "lib.exe", "cl.exe"], {"CXX": "clang-cl"},
     [("clang-cl", MSVC_COMPILE), ("llvm-lib", MSVC_AR)], CORE_LINK, None),
    ("clang-cl-14 with llvm-lib-14", MSVC, ["clang-cl-14", "llvm-lib-14", "llvm-lib", "lib.exe"],
     {"CXX_x86_64-pc-windows-msvc": "clang-cl-14"},
     [("clang-cl-14", MSVC_COMPILE), ("llvm-lib-14", MSVC_AR)], CORE_LINK, None),
    ("clang-cl without llvm-lib", MSVC, ["clang-cl", "lib.exe"], {"CXX": "clang-cl"},
     [("clang-cl", MSVC_COMPILE), ("lib.exe", MSVC_AR)], CORE_LINK, None),

    # Apple: Xcode's c++, libc++.
    ("apple", APPLE, ["c++", "clang++", "g++", "ar"], {"VL_CXX_VERSION": "Apple clang version 15.0.0"},
     [("c++", VERSION), ("c++", GNU_COMPILE), ("ar", GNU_AR)], CORE_LINK + ["cargo:rustc-link-lib=c++"], None),
    ("apple, no Xcode", APPLE, ["g++", "ar"], {}, [], None, hint("apple")),

    # windows-gnu: MinGW-w64's g++ and ar before the unprefixed ones; no -fPIC.
    ("mingw", MINGW, ["x86_64-w64-mingw32-g++", "x86_64-w64-mingw32-ar", "g++", "c++", "ar"], {},
     [("x86_64-w64-mingw32-g++", VERSION), ("x86_64-w64-mingw32-g++", MINGW_COMPILE), ("x86_64-w64-mingw32-ar", GNU_AR)],
     CORE_LINK + ["cargo:rustc-link-lib=stdc++"], None),
    ("mingw, g++ of an MSYS2 shell", MINGW, ["g++", "ar"], {},
     [("g++", VERSION), ("g++", MINGW_COMPILE), ("ar", GNU_AR)], CORE_LINK + ["cargo:rustc-link-lib=stdc++"], None),
    ("mingw, no compiler", MINGW, ["ar"], {}, [], None, hint("mingw")),
]


def core_sources():
    """The sources the derive is built from: src/ but for the lexer, the tree's dump and the *_tools.cpp files."""
    src = ROOT / "src"
    return sorted(str(p) for p in src.rglob("*.cpp")
                  if "lex" not in p.relative_to(src).parts[:1] and p.relative_to(src) != Path("tree/dump.cpp")
                  and not p.name.endswith("_tools.cpp"))


def standin(directory, name, python):
    directory.mkdir(parents=True, exist_ok=True)
    path = directory / name
    path.write_text(f"#!{python}\n{STANDIN}")
    path.chmod(0o755)
    return path


def setup_vs(tmp, spec, python):
    """A Visual Studio installation with its script and tools for the
    architecture, and vswhere.exe under ProgramFiles(x86)."""
    pf = tmp / "Program Files (x86)"
    standin(pf / "Microsoft Visual Studio" / "Installer", "vswhere.exe", python)
    if spec == "none":
        return pf, None
    script, arch = spec.split(" ", 1)
    vs = tmp / "VS" / "2022" / "BuildTools"
    where = {"vcvarsall.bat": vs / "VC" / "Auxiliary" / "Build", "VsDevCmd.bat": vs / "Common7" / "Tools"}[script]
    standin(where, script, python)
    for tool in ("cl.exe", "lib.exe"):
        standin(vs / "bin" / arch.replace(" ", ""), tool, python)
    return pf, vs


def expand(arg, values):
    return re.sub(r"\{(\w+)\}", lambda m: values[m.group(1)], arg)


def run_scenario(script, workdir, scenario, python):
    name, target, programs, extra, expected, links, error = scenario
    tmp = workdir / re.sub(r"[^A-Za-z0-9]+", "_", name)
    shutil.rmtree(tmp, ignore_errors=True)
    bindir, out, records = tmp / "bin", tmp / "out", tmp / "records"
    for d in (bindir, out, records, tmp / "gcc"):
        d.mkdir(parents=True)
    (tmp / "gcc" / "libstdc++.a").write_text("")
    for program in programs:
        standin(bindir, program, python)
    values = {"src": str(ROOT / "src"), "inc": str(ROOT / "include"), "out": str(out), "tmp": str(tmp),
              "bin": str(bindir), "pf": str(tmp / "Program Files (x86)"), "vs": "", "arch": ""}
    env = {
        **target,
        "PATH": str(bindir), "VL_RECORD_DIR": str(records),
        "OUT_DIR": str(out), "CARGO_MANIFEST_DIR": str(ROOT), "CARGO_PKG_NAME": "vorlin-derive",
        "NUM_JOBS": "2", "OPT_LEVEL": "0", "PROFILE": "debug", "DEBUG": "true", "RUSTC": "rustc",
        "CARGO_ENCODED_RUSTFLAGS": "",
    }
    vs_spec = extra.get("VS")
    if vs_spec:
        pf, vs = setup_vs(tmp, vs_spec, python)
        env["ProgramFiles(x86)"] = str(pf)
        if vs:
            env["VL_VS_INSTALL"] = str(vs)
            values["vs"] = str(vs)
    for key, value in extra.items():
        if key not in ("VS", "USER"):
            env[key] = expand(value, values)
    values["user"] = extra.get("USER", "")

    done = subprocess.run([str(script)], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    faults = []

    # The commands, in the order they ran; the unity files' compiles, which
    # run at once, by their unit.
    got = [json.loads(p.read_text()) for p in sorted(records.iterdir(), key=lambda p: int(p.name.split("-")[0]))]
    def unit_of(record):
        return next((a for a in record["args"] if re.search(r"unit_\d+\.cpp$", a)), None)

    i = 0
    while i < len(got):
        j = i
        while j < len(got) and unit_of(got[j]) and got[j]["tool"] == got[i]["tool"]:
            j += 1
        got[i:j] = sorted(got[i:j], key=unit_of)
        i = max(j, i + 1)
    units = sorted((out / "obj").glob("unit_*.cpp"), key=lambda p: int(p.stem.split("_")[1]))
    want = []
    for command in expected:
        program, args, *rest = command
        tool_env = rest[0] if rest else {}
        batch = rest[1] if len(rest) > 1 else None
        per_unit = "{unit}" in args
        for unit in units if per_unit else [None]:
            vals = dict(values)
            if unit:
                obj_ext = ".obj" if "/c" in args else ".o"
                vals.update(unit=str(unit), obj=str(unit.with_suffix(obj_ext)))
            # A Visual Studio tool's environment names the architecture of
            # its directory.
            vals["arch"] = Path(program).parent.name if "/" in program else ""
            ext = ".obj" if any(a.startswith("/OUT:") for a in args) else ".o"
            full = []
            for a in args:
                if a == "{objs}":
                    full += [str(u.with_suffix(ext)) for u in units]
                elif a == "{user}":
                    full += vals["user"].split()
                else:
                    full.append(expand(a, vals))
            want.append((expand(program, vals), full, {k: expand(v, vals) for k, v in tool_env.items()},
                         [expand(line, vals) for line in batch] if batch else None))
    for k in range(max(len(got), len(want))):
        g = got[k] if k < len(got) else None
        w = want[k] if k < len(want) else None
        if g is None:
            faults.append(f"command {k}: expected {w[0]} {w[1]}, nothing ran")
            continue
        if w is None:
            faults.append(f"command {k}: unexpected {g['path']} {g['args']}")
            continue
        program, args, tool_env, batch = w
        ran = g["path"] if "/" in program else g["tool"]
        if ran != program or g["args"] != args:
            faults.append(f"command {k}:\n    expected {program} {args}\n    ran      {ran} {g['args']}")
        for key, value in tool_env.items():
            if g["env"].get(key) != value:
                faults.append(f"command {k} ({program}): {key}={g['env'].get(key)!r}, expected {value!r}")
        if batch is not None and g.get("batch") != batch:
            faults.append(f"command {k} ({program}): batch file {g.get('batch')}, expected {batch}")

    lines = done.stdout.splitlines()
    rerun = {l.split("=", 1)[1] for l in lines if l.startswith("cargo:rerun-if-env-changed=")}
    triple = target["TARGET"]
    kind = "HOST" if triple == target["HOST"] else "TARGET"
    for var in ("CXX", "CXXFLAGS", "AR") if links is not None else ():
        names = {f"{var}_{triple.replace('-', '_')}", f"{var}_{triple}", f"{kind}_{var}", var}
        if not names <= rerun:
            faults.append(f"rerun-if-env-changed missing for {sorted(names - rerun)}")
    if links is None:
        if done.returncode == 0:
            faults.append("the build script succeeded; expected it to fail")
        message = expand(error, values)
        if "error: vorlin-derive: " not in done.stderr or message not in done.stderr:
            faults.append(f"expected the error {message!r}; stderr:\n{done.stderr}")
    else:
        if done.returncode != 0:
            faults.append(f"the build script failed ({done.returncode}):\n{done.stderr}")
        link = [l for l in lines if l.startswith("cargo:rustc-link-")]
        want_links = [expand(l, values) for l in links]
        if link != want_links:
            faults.append(f"link lines:\n    expected {want_links}\n    printed  {link}")
        # The unity files hold every source once.
        included = [m for u in units for m in re.findall(r'^#include "(.*)"$', u.read_text(), re.M)]
        if sorted(included) != core_sources():
            faults.append(f"the unity files include {sorted(included)}, expected {core_sources()}")
    return faults, got


def real_msvc_style(workdir, got):
    """The clang-cl scenario's compile and archive commands run by clang-cl
    and llvm-lib on a small source. Returns the faults."""
    cl = shutil.which("clang-cl") or shutil.which("clang-cl-14")
    lib = shutil.which("llvm-lib") or shutil.which("llvm-lib-14")
    if not cl or not lib:
        return ["clang-cl or llvm-lib not found: install Debian's clang-tools-14 and llvm-14 (.ci/run does)"]
    tmp = workdir / "real_clang_cl"
    shutil.rmtree(tmp, ignore_errors=True)
    tmp.mkdir(parents=True)
    probe = tmp / "probe.cpp"
    probe.write_text('#include "util/portability.h"\nVL_COLD VL_NOINLINE auto probe(int x) -> int { return x + 1; }\n'
                     "auto use() -> int { return probe(1); }\n")
    # Inputs and outputs by relative names: on Linux a path such as /work/x
    # would read as an option (/w).
    compile_args = next(r["args"] for r in got if r["tool"] == "clang-cl")
    args = [probe.name if a.endswith(".cpp") else "/Foprobe.obj" if a.startswith("/Fo") else a for a in compile_args]
    # /W4 with warnings as errors: the flags themselves must draw no warning.
    faults = []
    done = subprocess.run([cl, "/WX", *args], cwd=tmp, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0 or not (tmp / "probe.obj").is_file():
        faults.append(f"clang-cl {' '.join(args)}:\n{done.stdout}")
        return faults
    archive_args = next(r["args"] for r in got if r["tool"] == "llvm-lib")
    args = [a for a in archive_args if not a.endswith(".obj")]
    args = ["/OUT:vorlin_core.lib" if a.startswith("/OUT:") else a for a in args] + ["probe.obj"]
    done = subprocess.run([lib, *args], cwd=tmp, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0 or not (tmp / "vorlin_core.lib").is_file():
        faults.append(f"llvm-lib {' '.join(args)}:\n{done.stdout}")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-script", default=str(ROOT / "bridge" / "build.rs"))
    parser.add_argument("--only", help="run the scenarios whose name contains this")
    parser.add_argument("workdir")
    opts = parser.parse_args()
    workdir = Path(opts.workdir).resolve()
    workdir.mkdir(parents=True, exist_ok=True)
    rustc = shutil.which("rustc") or str(Path.home() / ".cargo" / "bin" / "rustc")
    script = workdir / "build_script"
    # vl_all_hosts: the Visual Studio lookup too, which only Windows builds have.
    subprocess.run([rustc, "--edition", "2021", "--crate-name", "build_script_build", "--cfg", "vl_all_hosts",
                    opts.build_script, "-o", str(script)], check=True)
    python = sys.executable
    failed = 0
    clang_cl_run = None
    for scenario in SCENARIOS:
        if opts.only and opts.only not in scenario[0]:
            continue
        faults, got = run_scenario(script, workdir, scenario, python)
        if scenario[0] == "clang-cl" and not faults:
            clang_cl_run = got
        print(f"{'ok  ' if not faults else 'FAIL'} {scenario[0]}")
        for fault in faults:
            print("     " + fault.replace("\n", "\n     "))
        failed += bool(faults)
    if clang_cl_run is not None:
        faults = real_msvc_style(workdir, clang_cl_run)
        print(f"{'ok  ' if not faults else 'FAIL'} the clang-cl command lines, run by clang-cl and llvm-lib")
        for fault in faults:
            print("     " + fault.replace("\n", "\n     "))
        failed += bool(faults)
    print(f"{failed} scenario(s) failed" if failed else "all scenarios pass")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
