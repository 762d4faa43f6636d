#!/usr/bin/env python3
"""Generates the benchmark crates: a representative mix of annotated items.

    gen_crate.py items N PREFIX      prints N items (derive inputs, with their
                                     helper attributes) to stdout
    gen_crate.py fields F M PREFIX   prints M structs of F fields each

Used as a module by run.py, which writes them into crates with and without
the derive.
"""

import sys

# Field types of lifetime-free items, and of items with a lifetime 'a.
# Lifetime-free items convert by copy, or by clone with a clone field.
PLAIN_TYPES = ["u32", "char", "f64", "[u8; 4]", "(u16, i64)", "Option<u64>", "bool", "i8"]
BORROWED_TYPES = ["&'a str", "Cow<'a, str>", "Option<&'a u32>", "(&'a str, u32)", "[&'a str; 2]",
                  "&'static str", "u64", "&'a [u8]"]


class Item:
    """One item: `parts` is a list of (text, helper) lines; helper is True for a
    helper attribute line, "mixed" for a line with one inside."""

    def __init__(self, name, parts):
        self.name = name
        self.parts = parts


def _fields(types, count, seed, clone_every=0, indent="    "):
    out = []
    for k in range(count):
        if clone_every and k % clone_every == clone_every - 1:
            out.append((f"{indent}#[vorlin(clone)]", True))
            out.append((f"{indent}pub c{k}: Vec<String>,", False))
        else:
            out.append((f"{indent}pub f{k}: {types[(seed + k) % len(types)]},", False))
    return out


def _variants(count, seed, borrowed):
    out = []
    for v in range(count):
        shape = (seed + v) % 3
        if shape == 0:
            out.append((f"    V{v},", False))
        elif shape == 1:
            t = "&'a str" if borrowed else "u32"
            out.append((f"    V{v}({t}, u8),", False))
        else:
            t = "Cow<'a, str>" if borrowed else "char"
            out.append((f"    V{v} {{ x: {t}, y: i64 }},", False))
    return out


def item(i, prefix):
    """The i-th item of the mix; names are unique for a given prefix."""
    kind = i % 8
    name = f"{prefix}{i}"
    doc = [(f"/// Item {i}.", False)] if i % 4 == 0 else []
    if kind == 0:
        n = 4 + i % 5
        parts = doc + [("#[derive(Clone, Copy)]", False), (f"pub struct {name} {{", False)]
        parts += _fields(PLAIN_TYPES, n, i) + [("}", False)]
    elif kind == 1:
        n = 4 + i % 5
        parts = doc + [("#[derive(Clone)]", False), (f"pub struct {name} {{", False)]
        parts += _fields(PLAIN_TYPES, n, i, clone_every=3) + [("}", False)]
    elif kind in (2, 3):
        n = 4 + i % 5
        parts = doc + [(f"pub struct {name}<'a> {{", False)]
        parts += _fields(BORROWED_TYPES, n, i, clone_every=5 if kind == 3 else 0) + [("}", False)]
    elif kind == 4:
        parts = doc + [("#[derive(Clone, Copy)]", False), (f"pub enum {name} {{", False)]
        parts += _variants(3 + i % 4, i, False) + [("}", False)]
    elif kind == 5:
        parts = doc + [(f"pub enum {name}<'a> {{", False)] + _variants(3 + i % 4, i, True) + [("}", False)]
    elif kind == 6:
        parts = doc + [(f"pub struct {name}<'a, #[vorlin(may_borrow)] T, K: Copy> {{", False),
                       ("    pub name: &'a str,", False), ("    pub key: K,", False),
                       ("    pub value: T,", False), ("    pub all: Vec<T>,", False), ("}", False)]
        # The parameter attribute is a helper attribute too.
        parts[len(doc)] = (parts[len(doc)][0], "mixed")
    else:
        parts = doc + [(f"pub struct {name}<'a>(pub &'a str, pub u32, #[vorlin(clone)] pub String);", "mixed")]
    return Item(name, parts)


def strip_helpers(line):
    return line.replace("#[vorlin(may_borrow)] ", "").replace("#[vorlin(clone)] ", "")


def render(items, derive, helpers=True):
    out = []
    for it in items:
        lines = ["#[derive(VorLin)]"] if derive else []
        for text, helper in it.parts:
            if helper is True and not helpers:
                continue
            lines.append(strip_helpers(text) if helper == "mixed" and not helpers else text)
        out.append("\n".join(lines) + "\n")
    return "\n".join(out)


def items(n, prefix):
    return [item(i, prefix) for i in range(n)]


def wide(f, m, prefix):
    """m structs of f fields each, a third of them borrowed."""
    out = []
    for i in range(m):
        name = f"{prefix}{i}"
        parts = [(f"pub struct {name}<'a> {{", False)] + _fields(BORROWED_TYPES, f, i, clone_every=7) + [("}", False)]
        out.append(Item(name, parts))
    return out


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "items":
        sys.stdout.write(render(items(int(sys.argv[2]), sys.argv[3]), derive=False))
    elif len(sys.argv) == 5 and sys.argv[1] == "fields":
        sys.stdout.write(render(wide(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]), derive=False))
    else:
        sys.exit(__doc__)
