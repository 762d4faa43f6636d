// Compiles the C++ core under src/ into a static library and links it, with
// the C++ standard library, into the proc-macro crate. Needs only a C++20
// compiler and `ar`; no crate from a registry.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{exit, Command, Output, Stdio};
use std::thread;

// Proc-macro build scripts see OPT_LEVEL=0 in every profile, so the core's
// level is fixed here: -Og, which compiles in four fifths of the time -O1
// takes, and runs the derive well within its share of the compiler's time
// (bench/RESULTS.md).
const OPT: &str = "-Og";
// With GCC, -Og also inlines the functions called once (most of the
// grammar's steps) and merges identical tails, which makes the core's code
// a seventh smaller and its compile faster, and keeps blocks in source
// order. Other compilers take -Og alone.
const GCC_OPT: &[&str] = &[
    "-finline-functions-called-once",
    "-fcrossjumping",
    "-fno-reorder-blocks",
];
const LIB_NAME: &str = "vorlin_core";

fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let src = root.join("src");
    let include = root.join("include");

    println!("cargo:rerun-if-changed=bridge/build.rs");
    for var in ["CXX", "CXXFLAGS", "AR"] {
        println!("cargo:rerun-if-env-changed={var}");
    }
    // The directories catch added files; each file is listed too.
    println!("cargo:rerun-if-changed={}", src.display());
    println!("cargo:rerun-if-changed={}", include.display());
    let mut files = Vec::new();
    collect_files(&src, &mut files);
    collect_files(&include, &mut files);
    // The lexer, the tree's S-expression dump and the *_tools.cpp files
    // serve the command-line tool and the tests; the derive gets its tokens
    // from the compiler.
    let lexer = src.join("lex");
    let dump = src.join("tree").join("dump");
    let for_tools = |f: &Path| {
        f.file_name()
            .is_some_and(|n| n.to_string_lossy().ends_with("_tools.cpp"))
    };
    files.retain(|f| !f.starts_with(&lexer) && f.with_extension("") != dump && !for_tools(f));
    files.sort();
    for f in &files {
        println!("cargo:rerun-if-changed={}", f.display());
    }
    let sources: Vec<PathBuf> = files
        .iter()
        .filter(|f| f.starts_with(&src) && f.extension().is_some_and(|e| e == "cpp"))
        .cloned()
        .collect();
    if sources.is_empty() {
        fail(&format!("no C++ sources found under {}", src.display()));
    }

    let cxx = find_cxx();
    let user_flags = split_flags(env::var("CXXFLAGS").unwrap_or_default().as_str());
    // The core's symbols stay inside the proc-macro library: hidden, its
    // calls bind directly and need no interposable entry points.
    let mut flags: Vec<OsString> = ["-std=c++20", "-fPIC", "-fvisibility=hidden"]
        .iter()
        .map(OsString::from)
        .collect();
    flags.push(OsString::from("-I"));
    flags.push(src.clone().into_os_string());
    flags.push(OsString::from("-I"));
    flags.push(include.into_os_string());
    // User flags last, so they can override the defaults.
    flags.extend(user_flags.iter().map(OsString::from));

    let mut opt = vec![OsString::from(OPT)];
    if is_gcc(&cxx) {
        opt.extend(GCC_OPT.iter().map(OsString::from));
    }
    let objects = compile_all(&cxx, &opt, &flags, &sources, &out_dir.join("obj"));

    let lib = out_dir.join(format!("lib{LIB_NAME}.a"));
    let _ = fs::remove_file(&lib);
    let ar = env::var_os("AR").unwrap_or_else(|| OsString::from("ar"));
    let mut cmd = Command::new(&ar);
    cmd.arg("crs").arg(&lib).args(&objects);
    let out = cmd.output().unwrap_or_else(|e| {
        fail(&format!(
            "cannot run the archiver `{}`: {e}",
            ar.to_string_lossy()
        ))
    });
    if !out.status.success() {
        report_output(&out);
        fail(&format!("the archiver `{}` failed", ar.to_string_lossy()));
    }

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={LIB_NAME}");
    link_cxx_stdlib(&cxx, &flags, cxx_stdlib(&cxx, &user_flags));
}

// GNU's C++ library is linked statically where its archive is installed:
// the compiler does not load libstdc++.so itself, so a shared one would be
// loaded and initialised for every crate that uses the derive (about a
// millisecond). The archive is built position-independent on the platforms
// that ship it for shared objects; where it is missing, the shared library
// is linked.
fn link_cxx_stdlib(cxx: &[OsString], flags: &[OsString], lib: &str) {
    if lib == "stdc++" && env::var("CARGO_CFG_TARGET_OS").is_ok_and(|os| os == "linux") {
        let out = Command::new(&cxx[0])
            .args(&cxx[1..])
            .args(flags)
            .arg("-print-file-name=libstdc++.a")
            .output()
            .ok()
            .filter(|o| o.status.success());
        if let Some(out) = out {
            let path = PathBuf::from(String::from_utf8_lossy(&out.stdout).trim());
            if path.is_absolute() && path.is_file() {
                if let Some(dir) = path.parent() {
                    println!("cargo:rustc-link-search=native={}", dir.display());
                    println!("cargo:rustc-link-lib=static=stdc++");
                    return;
                }
            }
        }
    }
    println!("cargo:rustc-link-lib={lib}");
}

fn collect_files(dir: &Path, out: &mut Vec<PathBuf>) {
    let Ok(entries) = fs::read_dir(dir) else {
        return;
    };
    for entry in entries.flatten() {
        let path = entry.path();
        match entry.file_type() {
            Ok(t) if t.is_dir() => collect_files(&path, out),
            Ok(t) if t.is_file() && is_core_file(&path) => out.push(path),
            _ => {}
        }
    }
}

// Sources and the headers, tables and fragments they include.
fn is_core_file(path: &Path) -> bool {
    path.extension()
        .is_some_and(|e| e == "cpp" || e == "h" || e == "inc" || e == "def")
}

fn split_flags(s: &str) -> Vec<String> {
    s.split_whitespace().map(str::to_owned).collect()
}

// `CXX` (a compiler, optionally followed by flags such as "clang++ -m64"),
// else the first of c++, g++, clang++ on PATH.
fn find_cxx() -> Vec<OsString> {
    if let Some(cxx) = env::var_os("CXX").filter(|v| !v.is_empty()) {
        let parts: Vec<OsString> = cxx
            .to_string_lossy()
            .split_whitespace()
            .map(OsString::from)
            .collect();
        if parts.is_empty() || find_on_path(&parts[0]).is_none() {
            fail(&format!(
                "the C++ compiler named by CXX (`{}`) was not found; vorlin-derive needs a C++20 compiler",
                cxx.to_string_lossy()
            ));
        }
        return parts;
    }
    for name in ["c++", "g++", "clang++"] {
        if find_on_path(OsString::from(name).as_os_str()).is_some() {
            return vec![OsString::from(name)];
        }
    }
    fail(
        "no C++ compiler found: vorlin-derive compiles its C++20 core at build time and needs \
         g++ (10 or later) or clang++ (13 or later) on PATH, or the CXX environment variable \
         naming one (on Debian or Ubuntu: `apt-get install g++`)",
    );
}

fn find_on_path(name: &std::ffi::OsStr) -> Option<PathBuf> {
    let p = Path::new(name);
    if p.components().count() > 1 {
        return p.is_file().then(|| p.to_path_buf());
    }
    env::split_paths(&env::var_os("PATH")?)
        .map(|d| d.join(p))
        .find(|c| c.is_file())
}

// GCC names its maker in `--version`; clang, also when installed as `c++`
// or `g++`, names itself.
fn is_gcc(cxx: &[OsString]) -> bool {
    let Ok(out) = Command::new(&cxx[0])
        .args(&cxx[1..])
        .arg("--version")
        .output()
    else {
        return false;
    };
    let text = String::from_utf8_lossy(&out.stdout);
    out.status.success() && !text.contains("clang") && text.contains("Free Software Foundation")
}

fn jobs() -> usize {
    let cores = thread::available_parallelism().map_or(1, |n| n.get());
    env::var("NUM_JOBS")
        .ok()
        .and_then(|v| v.parse::<usize>().ok())
        .unwrap_or(cores)
        .clamp(1, cores.max(1))
}

// The sources are compiled as unity files, so that each compile pays the
// headers once: one unit per job, at least three sources to a unit, the
// sources dealt out by the size of their code, largest first, to the unit
// with the least so far.
// Returns the object files.
fn compile_all(
    cxx: &[OsString],
    opt: &[OsString],
    flags: &[OsString],
    sources: &[PathBuf],
    obj_dir: &Path,
) -> Vec<PathBuf> {
    let _ = fs::remove_dir_all(obj_dir);
    fs::create_dir_all(obj_dir)
        .unwrap_or_else(|e| fail(&format!("cannot create {}: {e}", obj_dir.display())));
    // A source's size: the bytes of its lines of code, comments and blank
    // lines left out.
    let size = |s: &PathBuf| -> u64 {
        let text = fs::read_to_string(s).unwrap_or_default();
        let code = text
            .lines()
            .map(str::trim)
            .filter(|l| !l.is_empty() && !l.starts_with("//"))
            .map(|l| l.len() as u64 + 1);
        code.sum::<u64>().max(1)
    };
    let units = jobs().min(sources.len().div_ceil(3)).max(1);
    let mut by_size: Vec<(u64, &PathBuf)> = sources.iter().map(|s| (size(s), s)).collect();
    by_size.sort_by_key(|s| std::cmp::Reverse(s.0));
    let mut bodies = vec![(0, String::new()); units];
    for (cost, source) in by_size {
        let unit = bodies.iter_mut().min_by_key(|b| b.0).expect("a unit");
        unit.0 += cost;
        unit.1 += &format!("#include \"{}\"\n", source.display());
    }
    let mut inputs = Vec::new();
    for (i, (_, body)) in bodies.into_iter().enumerate() {
        let input = obj_dir.join(format!("unit_{i}.cpp"));
        fs::write(&input, body)
            .unwrap_or_else(|e| fail(&format!("cannot write {}: {e}", input.display())));
        inputs.push(input);
    }
    // What was compiled how, for the build benchmark.
    let opt_text = opt
        .iter()
        .map(|o| o.to_string_lossy())
        .collect::<Vec<_>>()
        .join(" ");
    let manifest: String = inputs
        .iter()
        .map(|i| format!("{opt_text}\t{}\n", i.display()))
        .collect();
    let _ = fs::write(obj_dir.join("units.txt"), manifest);
    // Every unit's compiler runs at once (there is one unit per job); their
    // output is read as each is waited for.
    let mut running = Vec::new();
    for input in &inputs {
        let object = input.with_extension("o");
        let child = Command::new(&cxx[0])
            .args(&cxx[1..])
            .args(opt)
            .args(flags)
            .arg("-c")
            .arg(input)
            .arg("-o")
            .arg(&object)
            .stdout(Stdio::piped())
            .stderr(Stdio::piped())
            .spawn()
            .unwrap_or_else(|e| fail(&format!("cannot run `{}`: {e}", cxx[0].to_string_lossy())));
        running.push((child, object));
    }
    let mut objects = Vec::new();
    let mut failed = false;
    for (child, object) in running {
        let out = child
            .wait_with_output()
            .unwrap_or_else(|e| fail(&format!("cannot run `{}`: {e}", cxx[0].to_string_lossy())));
        // The compiler's messages reach the user only with `cargo build -vv`,
        // or in cargo's report of a failed build script.
        report_output(&out);
        if out.status.success() {
            objects.push(object);
        } else {
            failed = true;
        }
    }
    if failed {
        fail(&format!(
            "compiling the C++ core with `{}` failed",
            cxx.iter()
                .map(|s| s.to_string_lossy())
                .collect::<Vec<_>>()
                .join(" ")
        ));
    }
    objects
}

// libc++ when asked for in CXXFLAGS or when it is the platform's default.
fn cxx_stdlib(cxx: &[OsString], user_flags: &[String]) -> &'static str {
    let cxx_flags = cxx[1..].iter().map(|s| s.to_string_lossy().into_owned());
    let asked = cxx_flags
        .chain(user_flags.iter().cloned())
        .filter_map(|f| f.strip_prefix("-stdlib=").map(str::to_owned))
        .next_back();
    match asked.as_deref() {
        Some("libc++") => "c++",
        Some(_) => "stdc++",
        None => {
            let os = env::var("CARGO_CFG_TARGET_OS").unwrap_or_default();
            if matches!(os.as_str(), "macos" | "ios" | "freebsd" | "openbsd") {
                "c++"
            } else {
                "stdc++"
            }
        }
    }
}

fn report_output(out: &Output) {
    let stdout = String::from_utf8_lossy(&out.stdout);
    let stderr = String::from_utf8_lossy(&out.stderr);
    if !stdout.trim().is_empty() {
        eprintln!("{stdout}");
    }
    if !stderr.trim().is_empty() {
        eprintln!("{stderr}");
    }
}

fn fail(message: &str) -> ! {
    eprintln!("error: vorlin-derive: {message}");
    println!("cargo:warning=vorlin-derive: {message}");
    exit(1);
}
