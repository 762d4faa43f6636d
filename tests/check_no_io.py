#!/usr/bin/env python3
"""Checks that the derive reads nothing but its tokens and keeps no state.

1. The core library: every symbol its objects reference from outside the
   archive must be on an allow-list (the C++ runtime, allocation, memory and
   string primitives, exception support). Anything else (files, sockets,
   processes, environment, clocks, randomness, threads, output streams)
   fails. Objects must also define no writable or thread-local data.
2. The bridge (bridge/*.rs except the build script): no use of the standard
   library's file, environment, network, process, clock, thread or I/O
   modules, no printing macros, no randomly seeded hash containers, no
   mutable statics.

usage: check_no_io.py LIBVL_CORE.A SOURCE_DIR
"""
import re
import subprocess
import sys
from pathlib import Path

# C functions that touch only the memory they are given.
ALLOWED_C = {
    "memchr", "memrchr", "memcmp", "memcpy", "memmove", "memset", "strlen",
    "strnlen", "strcmp", "strncmp", "strchr", "strrchr", "bcmp",
    "malloc", "calloc", "realloc", "free", "aligned_alloc", "posix_memalign",
    "__stack_chk_fail", "_GLOBAL_OFFSET_TABLE_", "__dso_handle",
    # Exception support.
    "_Unwind_Resume", "__gxx_personality_v0", "__cxa_allocate_exception",
    "__cxa_free_exception", "__cxa_throw", "__cxa_rethrow", "__cxa_begin_catch",
    "__cxa_end_catch", "__cxa_get_exception_ptr", "__cxa_call_unexpected",
    "__cxa_current_exception_type", "__cxa_bad_cast", "__cxa_bad_typeid",
    "__cxa_pure_virtual", "__cxa_deleted_virtual", "__clang_call_terminate",
}

# Demangled C++ names (prefix match) from the runtime that do no I/O.
ALLOWED_CXX_PREFIXES = (
    "operator new(", "operator new[](", "operator delete(", "operator delete[](",
    "std::__throw_", "std::terminate()", "std::nothrow",
    "std::__cxx11::basic_string<", "std::basic_string<", "std::__cxx11::to_string",
    "std::_Hash_bytes(", "std::_Fnv_hash_bytes(",
    "std::__detail::_Prime_rehash_policy::",
    "std::_Rb_tree_", "std::__detail::_List_node_base::",
    "std::__to_chars", "std::to_chars(", "std::from_chars(",
    "std::exception::", "std::bad_alloc::", "std::bad_array_new_length::",
    "std::logic_error::", "std::runtime_error::", "std::out_of_range::",
    "std::length_error::", "std::invalid_argument::", "std::overflow_error::",
    "std::bad_variant_access::", "std::bad_optional_access::",
    "std::bad_function_call::", "std::bad_cast::",
    "std::_V2::error_category::", "std::__cxx11::basic_ostringstream<char",
    "std::__cxx11::basic_stringbuf<char", "std::__cxx11::basic_istringstream<char",
    "std::__cxx11::basic_stringstream<char",
    "std::basic_ostream<char, std::char_traits<char> >& std::__ostream_insert<char",
    "std::basic_ostream<char, std::char_traits<char> >::operator<<(",
    "std::basic_ostream<char, std::char_traits<char> >& std::operator<< <",
    "std::basic_ios<char, std::char_traits<char> >::",
    "std::ios_base::ios_base()", "std::ios_base::~ios_base()",
    "std::locale::locale()", "std::locale::~locale()", "std::locale::classic()",
    "std::basic_streambuf<char",
    "vtable for __cxxabiv1::", "typeinfo for std::", "typeinfo name for std::",
    "vtable for std::",
)

# Referenced names that the prefixes above would let through but that mean
# I/O or shared state all the same.
DENIED_CXX_PATTERNS = re.compile(
    r"std::(cout|cerr|clog|cin|wcout|wcerr)\b|basic_filebuf|basic_[io]?fstream|"
    r"ios_base::Init|random_device|chrono|this_thread|std::thread|"
    r"std::locale::global"
)

# Sections that hold writable or thread-local data.
STATE_SECTION = re.compile(r"^\.(bss|data|tbss|tdata)(\.|$)")
READ_ONLY_DATA = re.compile(r"^\.data\.rel\.ro(\.|$)")

# Bridge: standard-library modules that reach outside the token stream.
DENIED_STD_MODULES = {"fs", "env", "net", "process", "time", "thread", "io", "sync"}
DENIED_RUST_WORDS = re.compile(
    r"\b(println|eprintln|print|eprint|dbg|thread_local)!|\bstatic\s+mut\b|"
    r"\b(File|OpenOptions|Command|TcpStream|TcpListener|UdpSocket|Instant|SystemTime|"
    r"RandomState|HashMap|HashSet|Mutex|RwLock|OnceLock|OnceCell|AtomicUsize|AtomicBool|"
    r"AtomicU32|AtomicU64|AtomicPtr|Stdout|Stderr|Stdin)\b|\blibc::|\bextern\s+crate\s+libc\b"
)


def run(args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def symbols(lib, *flags):
    names = set()
    for line in run(["nm", "-P", *flags, lib]).splitlines():
        parts = line.split()
        # nm -P prints "archive[member]:" headers and "name type [value size]".
        if len(parts) >= 2 and not parts[0].endswith(":"):
            names.add(parts[0])
    return names


def demangle(names):
    names = sorted(names)
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), check=True,
                         capture_output=True, text=True).stdout.splitlines()
    return dict(zip(names, out))


def allowed(mangled, demangled):
    if mangled in ALLOWED_C:
        return True
    if DENIED_CXX_PATTERNS.search(demangled):
        return False
    return demangled.startswith(ALLOWED_CXX_PREFIXES)


def check_core(lib):
    faults = []
    external = symbols(lib, "-u") - symbols(lib, "--defined-only")
    for mangled, demangled in sorted(demangle(external).items()):
        if not allowed(mangled, demangled):
            faults.append(f"core references {demangled}")
    # objdump -t: "addr flags section size name"; member headers end in ':'.
    member = "?"
    for line in run(["objdump", "-t", "-C", lib]).splitlines():
        header = re.match(r"^(\S+):\s+file format", line)
        if header:
            member = header.group(1)
            continue
        m = re.match(r"^[0-9a-f]+ (.{7}) (\S+)\s+[0-9a-f]+\s+(.*)$", line)
        if not m:
            continue
        flags, section, name = m.groups()
        if not STATE_SECTION.match(section) or READ_ONLY_DATA.match(section):
            continue
        # Section symbols, and the exception tables' personality references.
        if "d" in flags or name.startswith(".hidden DW.ref.") or name.startswith("DW.ref."):
            continue
        if "O" not in flags and not section.startswith(".t"):
            continue
        faults.append(f"{member}: writable or thread-local object {name} in {section}")
    return faults


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def check_bridge(source_dir):
    faults = []
    files = sorted(p for p in (Path(source_dir) / "bridge").glob("*.rs") if p.name != "build.rs")
    for path in files:
        code = strip_comments(path.read_text())
        for n, line in enumerate(code.splitlines(), 1):
            where = f"{path.relative_to(source_dir)}:{n}"
            for m in re.finditer(r"\bstd\s*::\s*(\{[^}]*\}|\w+)", line):
                target = m.group(1)
                modules = re.findall(r"(?:^|[{,])\s*(\w+)", target.strip("{}")) if target.startswith("{") \
                    else [target]
                for module in modules:
                    if module in DENIED_STD_MODULES:
                        faults.append(f"{where}: uses std::{module}")
            for m in DENIED_RUST_WORDS.finditer(line):
                faults.append(f"{where}: uses {m.group(0)}")
    return faults, len(files)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    lib, source_dir = sys.argv[1], sys.argv[2]
    faults = check_core(lib)
    bridge_faults, bridge_files = check_bridge(source_dir)
    faults += bridge_faults
    if bridge_files == 0:
        faults.append("no bridge sources found under bridge/")
    for fault in faults:
        print(f"FAIL: {fault}")
    if faults:
        sys.exit(1)
    print(f"ok: {lib} and {bridge_files} bridge files reference no I/O, clock, randomness or shared state")


if __name__ == "__main__":
    main()
