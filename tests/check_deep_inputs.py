#!/usr/bin/env python3
"""Deep and huge items through `vorlin-expand --item`.

Every item must end in an expansion (exit 0, one impl) or in one compile error
(exit 1), "nesting too deep" for nesting: never a crash, an internal error or
a hang. Each form of nesting is checked at 100,000 levels, then bisected for
the deepest level that still expands, every probe on a 6 MiB stack (the
compiler's 8 MiB thread stack less room for its own frames). Chains that parse in a loop but build a deep tree (binary
operators, casts, postfix calls, else-if) count as nesting too. Huge items
have 100,000 fields or variants.

usage: check_deep_inputs.py VORLIN_EXPAND [--stack-mib N]
"""
import resource
import subprocess
import sys
import time

DEEP = 100_000
# The compiler's own limit lies far above this; a derive refusing shallower
# items would refuse real code.
MIN_DEPTH = 64
# The compiler runs the derive on its 8 MiB main thread, below its own frames;
# the derive gets 6 MiB here so that 2 MiB stay for the compiler.
STACK = 6 << 20
LAST_OUTPUT = ""
TOO_DEEP = "nesting too deep"  # a prefix of the message


def nested(n):
    """Nested forms of depth n, each a whole derive input."""
    return {
        "parenthesized types": "struct S { a: " + "(" * n + "u8" + ")" * n + " }",
        "references": "struct S<'a> { a: " + "&'a " * n + "u8 }",
        "joined references": "struct S { a: " + "&" * n + "u8 }",
        "generic arguments": "struct S { a: " + "Vec<" * n + "u8" + ">" * n + " }",
        "array types": "struct S { a: " + "[" * n + "u8" + "; 1]" * n + " }",
        "slice types": "struct S<'a> { a: &'a " + "[" * n + "u8" + "]" * n + " }",
        "tuple types": "struct S { a: " + "(" * n + "u8" + ",)" * n + " }",
        "function pointers": "struct S { a: " + "fn() -> " * n + "u8 }",
        "trait objects": "struct S { a: " + "Box<dyn Fn() -> " * n + "u8" + ">" * n + " }",
        "qualified paths": "struct S<T> { a: " + "<" * n + "T" + " as A>::B" * n + " }",
        "bounds": "struct S<T: " + "Iterator<Item = " * n + "u8" + ">" * n + "> { a: T }",
        "where clause": "struct S<T> where T: " + "Into<" * n + "u8" + ">" * n + " { a: T }",
        "const arguments": "struct S { a: A<" + "{" * n + "1" + "}" * n + "> }",
        "parenthesized lengths": "struct S { a: [u8; " + "(" * n + "1" + ")" * n + "] }",
        "block lengths": "struct S { a: [u8; " + "{" * n + "1" + "}" * n + "] }",
        "negations": "struct S { a: [u8; " + "- " * n + "1] }",
        "binary chain": "struct S { a: [u8; 1" + " + 1" * n + "] }",
        "right-nested binary": "struct S { a: [u8; " + "1 + (" * n + "1" + ")" * n + "] }",
        "cast chain": "struct S { a: [u8; 1" + " as usize" * n + "] }",
        "call chain": "struct S { a: [u8; f" + "()" * n + "] }",
        "method chain": "struct S { a: [u8; x" + ".f()" * n + "] }",
        "field chain": "struct S { a: [u8; x" + ".0" * n + "] }",
        "index chain": "struct S { a: [u8; x" + "[0]" * n + "] }",
        "else-if chain": "struct S { a: [u8; if a { 1 }" + " else if a { 1 }" * n + " else { 1 }] }",
        "closures": "struct S { a: [u8; " + "|x| " * n + "1] }",
        "discriminant": "enum E { A = " + "(" * n + "1" + ")" * n + " }",
        "attribute tokens": "#[vorlin(" + "(" * n + "clone" + ")" * n + ")] struct S { a: u8 }",
        "field attribute tokens": "struct S { #[doc(" + "[" * n + "]" * n + ")] a: u8 }",
    }


def huge():
    n = 100_000
    fields = ", ".join(f"f{i}: &'a u{8 << (i % 4)}" for i in range(n))
    tuple = ", ".join("u8" for _ in range(n))
    variants = ", ".join(f"V{i}(&'a str, u8)" for i in range(n))
    unit_variants = ", ".join(f"V{i}" for i in range(n))
    params = ", ".join(f"T{i}" for i in range(n))
    return {
        "100000 borrowed named fields": ("struct S<'a> { " + fields + " }", "f99999"),
        "100000 tuple fields": ("struct S(" + tuple + ");", "impl"),
        "100000 borrowed variants": ("enum E<'a> { " + variants + " }", "V99999"),
        "100000 unit variants": ("enum E { " + unit_variants + " }", "impl"),
        "100000 type parameters": (f"struct S<{params}> {{ a: T0 }}", "T99999"),
        "100000 generic arguments": ("struct S { a: A<" + tuple + "> }", "impl"),
    }


def limit_stack():
    resource.setrlimit(resource.RLIMIT_STACK, (STACK, STACK))


def expand(tool, text):
    start = time.monotonic()
    r = subprocess.run([tool, "--item", "-"], input=text.encode(), capture_output=True,
                       preexec_fn=limit_stack, timeout=600)
    return r, time.monotonic() - start


def classify(tool, text):
    """('impl' | 'too deep' | 'error: <message>' | None, fault text or None, seconds);
    the output text is kept in LAST_OUTPUT."""
    global LAST_OUTPUT
    try:
        r, seconds = expand(tool, text)
    except subprocess.TimeoutExpired:
        return None, "no answer within 600 s", 600.0
    out = r.stdout.decode(errors="replace")
    err = r.stderr.decode(errors="replace")
    LAST_OUTPUT = out
    detail = f"exit {r.returncode}; {out[:160]!r} {err[-400:]!r}"
    if r.returncode == 0 and out.startswith("impl") and "compile_error" not in out:
        return "impl", None, seconds
    if r.returncode == 1 and out.count("compile_error") == 1:
        return ("too deep" if TOO_DEEP in out else "error: " + out[:200]), None, seconds
    return None, detail, seconds


def deepest_expanding(tool, form, limit=4096):
    """The largest depth up to `limit` that expands, probing by bisection;
    a fault at any probe is returned as the second value."""
    lo, hi = 0, limit + 1
    while hi - lo > 1:
        mid = (lo + hi) // 2
        kind, fault, _ = classify(tool, nested(mid)[form])
        if fault:
            return mid, f"depth {mid}: {fault}"
        if kind == "impl":
            lo = mid
        elif kind == "too deep":
            hi = mid
        else:
            return mid, f"depth {mid}: {kind}"
    return lo, None


def main():
    global STACK
    args = sys.argv[1:]
    if len(args) == 3 and args[1] == "--stack-mib":
        STACK = int(args[2]) << 20
        args = args[:1]
    if len(args) != 1:
        sys.exit(__doc__)
    tool = args[0]
    faults = []
    print(f"stack limit {STACK >> 20} MiB")
    print(f"nesting {DEEP} levels, then the deepest level that expands (up to 4096)")
    for form, text in nested(DEEP).items():
        kind, fault, seconds = classify(tool, text)
        if fault or kind not in ("impl", "too deep"):
            faults.append(f"{form} at {DEEP}: {fault or kind}")
            print(f"  {form}: FAULT")
            continue
        depth, fault = deepest_expanding(tool, form)
        print(f"  {form}: {kind} at {DEEP} ({seconds:.2f} s); expands up to {depth}")
        if fault:
            faults.append(f"{form}: {fault}")
        elif depth < MIN_DEPTH:
            faults.append(f"{form}: expands only up to depth {depth}, below {MIN_DEPTH}")
    print("huge items")
    for name, (text, expect) in huge().items():
        kind, fault, seconds = classify(tool, text)
        print(f"  {name}: {kind or 'FAULT'} ({seconds:.2f} s)")
        if fault or kind != "impl":
            faults.append(f"{name}: {fault or kind}")
        elif expect not in LAST_OUTPUT:
            faults.append(f"{name}: the impl does not mention {expect}")
    for f in faults:
        print("FAIL:", f)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
