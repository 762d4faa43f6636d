// Compiles the C++ core under src/ into a static library and links it, with
// the C++ standard library where the toolchain needs it named, into the
// proc-macro crate. Needs only a C++20 compiler and an archiver: g++ or
// clang++ with `ar` on Linux and the BSDs, Xcode's `c++` on Apple targets,
// MinGW-w64's g++ on windows-gnu, MSVC's cl.exe (or clang-cl) with lib.exe on
// windows-msvc. No crate from a registry.

use std::env;
use std::ffi::{OsStr, OsString};
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{exit, Command, Output, Stdio};
use std::thread;

// Proc-macro build scripts see OPT_LEVEL=0 in every profile, so the core's
// level is fixed here: -Og, which compiles in four fifths of the time -O1
// takes, and runs the derive well within its share of the compiler's time
// (bench/RESULTS.md).
const OPT: &str = "-Og";
// MSVC has no level between /Od and /O1 (its /Og is only a part of the
// others): /Od would leave the derive several times slower, with the larger
// frames the recursive parsers avoid, and /O2 spends compile time on speed
// the derive does not need; /O1 optimises without growing the code, the
// nearest to what -Og asks of the GNU compilers.
const MSVC_OPT: &str = "/O1";
// With GCC, -Og also inlines the functions called once (most of the
// grammar's steps) and merges identical tails, which makes the core's code
// a seventh smaller and its compile faster, and keeps blocks in source
// order. Other compilers take their level alone.
const GCC_OPT: &[&str] = &[
    "-finline-functions-called-once",
    "-fcrossjumping",
    "-fno-reorder-blocks",
];
const LIB_NAME: &str = "vorlin_core";

// The target as cargo describes it to build scripts. Cargo builds a proc
// macro for the machine it runs on, so `triple` is normally `host`.
struct Target {
    triple: String,
    host: String,
    os: String,
    env: String,
    arch: String,
    vendor: String,
    features: String,
}

impl Target {
    fn from_env() -> Target {
        let var = |name: &str| env::var(name).unwrap_or_default();
        Target {
            triple: var("TARGET"),
            host: var("HOST"),
            os: var("CARGO_CFG_TARGET_OS"),
            env: var("CARGO_CFG_TARGET_ENV"),
            arch: var("CARGO_CFG_TARGET_ARCH"),
            vendor: var("CARGO_CFG_TARGET_VENDOR"),
            features: var("CARGO_CFG_TARGET_FEATURE"),
        }
    }

    fn is_msvc(&self) -> bool {
        self.env == "msvc"
    }

    fn is_windows(&self) -> bool {
        self.os == "windows"
    }

    fn is_apple(&self) -> bool {
        self.vendor == "apple"
    }

    // The value of a tool variable, looked up as C and C++ build scripts
    // do: VAR_<target> (dashes as underscores, then as written), then
    // HOST_VAR when building for the host or TARGET_VAR when cross-building,
    // then VAR. Every name is a reason to run again. Returns the name that
    // is set, and its value.
    fn tool_var(&self, var: &str) -> Option<(String, OsString)> {
        let kind = if self.triple == self.host {
            "HOST"
        } else {
            "TARGET"
        };
        let underscored: String = self
            .triple
            .chars()
            .map(|c| if c == '-' { '_' } else { c })
            .collect();
        let names = [
            format!("{var}_{underscored}"),
            format!("{var}_{}", self.triple),
            format!("{kind}_{var}"),
            var.to_owned(),
        ];
        for name in &names {
            println!("cargo:rerun-if-env-changed={name}");
        }
        for name in names {
            match env::var_os(&name) {
                Some(value) if !value.is_empty() => return Some((name, value)),
                _ => {}
            }
        }
        None
    }
}

// How a tool reads its command line: GNU-style (g++, clang++, ar) or
// MSVC-style (cl.exe, clang-cl, lib.exe, llvm-lib).
#[derive(Clone, Copy, PartialEq)]
enum Style {
    Gnu,
    Msvc,
}

// A program with the arguments that come first (a launcher's program, or
// flags given with the program's name) and the environment it runs in.
struct Tool {
    words: Vec<OsString>,
    env: Vec<(&'static str, OsString)>,
    style: Style,
}

impl Tool {
    fn new(words: Vec<OsString>, env: Vec<(&'static str, OsString)>) -> Tool {
        let style = if is_msvc_style(&words) {
            Style::Msvc
        } else {
            Style::Gnu
        };
        Tool { words, env, style }
    }

    fn command(&self) -> Command {
        let mut cmd = Command::new(&self.words[0]);
        cmd.args(&self.words[1..]);
        for (name, value) in &self.env {
            cmd.env(name, value);
        }
        cmd
    }

    fn name(&self) -> String {
        self.words
            .iter()
            .map(|s| s.to_string_lossy())
            .collect::<Vec<_>>()
            .join(" ")
    }

    fn stem(&self) -> String {
        program_stem(&self.words)
    }
}

fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let src = root.join("src");
    let include = root.join("include");
    let target = Target::from_env();

    println!("cargo:rerun-if-changed=bridge/build.rs");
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

    let cxx = find_cxx(&target, &out_dir);
    let user_flags = split_flags(
        target
            .tool_var("CXXFLAGS")
            .map(|(_, value)| value)
            .unwrap_or_default()
            .to_string_lossy()
            .as_ref(),
    );
    let ar = find_ar(&target, &cxx);
    let mut flags: Vec<OsString> = Vec::new();
    let mut push = |f: &str| flags.push(OsString::from(f));
    match cxx.style {
        Style::Gnu => {
            push("-std=c++20");
            // Windows code needs no -fPIC, and clang refuses it there.
            if !target.is_windows() {
                push("-fPIC");
            }
            // The core's symbols stay inside the proc-macro library: hidden,
            // its calls bind directly and need no interposable entry points.
            push("-fvisibility=hidden");
        }
        Style::Msvc => {
            push("/nologo");
            push("/std:c++20");
            push("/EHsc");
            // The C runtime that rustc links: the DLL one unless the target
            // asks for a static C runtime.
            push(if target.features.split(',').any(|f| f == "crt-static") {
                "/MT"
            } else {
                "/MD"
            });
            // The core's sources are UTF-8, whatever the code page.
            push("/utf-8");
            // /W4, as -Wall -Wextra elsewhere, without C4267 (a size_t
            // narrowed to a 32-bit index without a cast), which those do not
            // warn of either.
            push("/W4");
            push("/wd4267");
        }
    }
    let include_flag = match cxx.style {
        Style::Gnu => "-I",
        Style::Msvc => "/I",
    };
    flags.push(OsString::from(include_flag));
    flags.push(src.clone().into_os_string());
    flags.push(OsString::from(include_flag));
    flags.push(include.into_os_string());
    // User flags last, so they can override the defaults.
    flags.extend(user_flags.iter().map(OsString::from));

    let mut opt = vec![match cxx.style {
        Style::Gnu => OPT,
        Style::Msvc => MSVC_OPT,
    }];
    if cxx.style == Style::Gnu && is_gcc(&cxx) {
        opt.extend_from_slice(GCC_OPT);
    }
    let objects = compile_all(&cxx, &opt, &flags, &src, &sources, &out_dir.join("obj"));

    let lib = out_dir.join(if target.is_msvc() {
        format!("{LIB_NAME}.lib")
    } else {
        format!("lib{LIB_NAME}.a")
    });
    let _ = fs::remove_file(&lib);
    let mut cmd = ar.command();
    match ar.style {
        Style::Gnu => {
            cmd.arg("crs").arg(&lib);
        }
        Style::Msvc => {
            let mut out = OsString::from("/OUT:");
            out.push(&lib);
            cmd.arg("/NOLOGO").arg(out);
        }
    }
    cmd.args(&objects);
    let out = cmd.output().unwrap_or_else(|e| {
        fail(&format!(
            "cannot run the archiver `{}`: {e}; {}",
            ar.name(),
            install_hint(&target)
        ))
    });
    if !out.status.success() {
        report_output(&out);
        fail(&format!("the archiver `{}` failed", ar.name()));
    }

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={LIB_NAME}");
    // MSVC's objects name the C++ library they need themselves.
    if !target.is_msvc() {
        link_cxx_stdlib(
            &target,
            &cxx,
            &flags,
            cxx_stdlib(&target, &cxx, &user_flags),
        );
    }
}

// GNU's C++ library is linked statically on Linux where its archive is
// installed: the compiler does not load libstdc++.so itself, so a shared one
// would be loaded and initialised for every crate that uses the derive
// (about a millisecond). The archive is built position-independent on the
// platforms that ship it for shared objects; where it is missing, the shared
// library is linked.
fn link_cxx_stdlib(target: &Target, cxx: &Tool, flags: &[OsString], lib: &str) {
    if lib == "stdc++" && target.os == "linux" {
        let out = cxx
            .command()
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

fn split_words(value: &OsStr) -> Vec<OsString> {
    value
        .to_string_lossy()
        .split_whitespace()
        .map(OsString::from)
        .collect()
}

// The program's file name in lower case without `.exe`, past a compiler
// launcher such as ccache.
fn program_stem(words: &[OsString]) -> String {
    for word in words {
        let name = Path::new(word)
            .file_name()
            .unwrap_or(word)
            .to_string_lossy()
            .to_lowercase();
        let stem = name.strip_suffix(".exe").unwrap_or(&name);
        if !matches!(stem, "ccache" | "sccache" | "distcc" | "buildcache") {
            return stem.to_owned();
        }
    }
    String::new()
}

// cl.exe, clang-cl (clang-cl-14, ...), lib.exe and llvm-lib take options in
// MSVC's form.
fn is_msvc_style(words: &[OsString]) -> bool {
    let stem = program_stem(words);
    stem == "cl" || stem == "lib" || stem.starts_with("clang-cl") || stem.starts_with("llvm-lib")
}

// The compiler: the CXX variables (a compiler, optionally after a launcher
// and followed by flags, as in "ccache clang++ -m64"), else the toolchain's
// own: on windows-msvc cl.exe from PATH or from the newest Visual Studio
// installation; Xcode's c++ on Apple targets; MinGW-w64's g++ on
// windows-gnu; elsewhere the first of c++, g++, clang++ on PATH.
fn find_cxx(target: &Target, out_dir: &Path) -> Tool {
    if let Some((name, cxx)) = target.tool_var("CXX") {
        let words = split_words(&cxx);
        if words.is_empty() || find_on_path(&words[0]).is_none() {
            fail(&format!(
                "the C++ compiler named by {name} (`{}`) was not found; {}",
                cxx.to_string_lossy(),
                install_hint(target)
            ));
        }
        return Tool::new(words, Vec::new());
    }
    let candidates: Vec<String> = if target.is_msvc() {
        if let Some(tool) = find_cl(target, out_dir) {
            return tool;
        }
        Vec::new()
    } else if target.is_apple() {
        vec!["c++".into(), "clang++".into()]
    } else if target.is_windows() {
        let prefix = mingw_prefix(target);
        vec![format!("{prefix}-g++"), "g++".into(), "c++".into()]
    } else {
        vec!["c++".into(), "g++".into(), "clang++".into()]
    };
    for name in candidates {
        if find_on_path(OsStr::new(&name)).is_some() {
            return Tool::new(vec![OsString::from(name)], Vec::new());
        }
    }
    fail(&format!("no C++ compiler found; {}", install_hint(target)));
}

// What to install for a C++20 compiler on the target's platform.
fn install_hint(target: &Target) -> String {
    let need = "vorlin-derive compiles its C++20 core at build time and needs";
    let or_cxx = "or set CXX to name a compiler";
    if target.is_msvc() {
        format!(
            "{need} MSVC's cl.exe (Visual Studio 2019 16.11 or later): install the Visual Studio \
             Build Tools (https://visualstudio.microsoft.com/downloads/) with the \"Desktop \
             development with C++\" workload (or Visual Studio with that workload), build from a \
             Developer Command Prompt, {or_cxx}"
        )
    } else if target.is_apple() {
        format!(
            "{need} Apple's clang: install the Xcode command line tools with \
             `xcode-select --install`, {or_cxx}"
        )
    } else if target.is_windows() {
        format!(
            "{need} MinGW-w64's g++ (10 or later) on PATH, as `{}-g++` or `g++` (with MSYS2: \
             `pacman -S mingw-w64-x86_64-gcc`), {or_cxx}",
            mingw_prefix(target)
        )
    } else {
        format!(
            "{need} g++ (10 or later) or clang++ (13 or later) on PATH (on Debian or Ubuntu: \
             `apt-get install g++`), {or_cxx}"
        )
    }
}

fn mingw_prefix(target: &Target) -> String {
    let arch = match target.arch.as_str() {
        "x86" => "i686",
        other => other,
    };
    format!("{arch}-w64-mingw32")
}

// The archiver: the AR variables, else the compiler's companion: lib.exe
// beside cl.exe, llvm-lib beside clang-cl (lib.exe without it), the
// MinGW-w64 `ar` of the compiler's prefix on windows-gnu, else `ar`.
fn find_ar(target: &Target, cxx: &Tool) -> Tool {
    if let Some((_, ar)) = target.tool_var("AR") {
        return Tool::new(split_words(&ar), cxx.env.clone());
    }
    let path = prompt_path(&cxx.env);
    // The directory of a compiler named with one (found through vswhere.exe,
    // or named so in CXX).
    let stem = cxx.stem();
    let mut dir = None;
    for word in &cxx.words {
        if program_stem(std::slice::from_ref(word)) == stem {
            dir = Path::new(word)
                .parent()
                .filter(|d| d.components().count() > 0);
            break;
        }
    }
    let mut candidates: Vec<String> = Vec::new();
    if cxx.style == Style::Msvc {
        if let Some(suffix) = stem.strip_prefix("clang-cl") {
            candidates.push(format!("llvm-lib{suffix}"));
            candidates.push("llvm-lib".into());
        }
        candidates.push("lib.exe".into());
    } else if target.is_windows() {
        for driver in ["g++", "c++", "clang++"] {
            match stem.strip_suffix(driver) {
                Some(prefix) if prefix.ends_with('-') => candidates.push(format!("{prefix}ar")),
                _ => {}
            }
        }
        candidates.push(format!("{}-ar", mingw_prefix(target)));
        candidates.push("ar".into());
    } else {
        candidates.push("ar".into());
    }
    for name in &candidates {
        if let Some(found) = dir.and_then(|d| find_in(Some(d.as_os_str()), OsStr::new(name))) {
            return Tool::new(vec![found.into_os_string()], cxx.env.clone());
        }
        if let Some(found) = find_in(path.as_deref(), OsStr::new(name)) {
            // By name when it comes from the PATH the build runs with.
            let program = if path.is_some() {
                found.into_os_string()
            } else {
                OsString::from(name)
            };
            return Tool::new(vec![program], cxx.env.clone());
        }
    }
    Tool::new(vec![OsString::from(&candidates[0])], cxx.env.clone())
}

// MSVC is looked for only where it runs: a proc macro's build script runs
// on the machine the macro is built for. The check of every target's
// choices (tests/build_script_check.py) compiles this file with
// `--cfg vl_all_hosts`.
#[cfg(not(any(windows, vl_all_hosts)))]
fn find_cl(_target: &Target, _out_dir: &Path) -> Option<Tool> {
    None
}

// A developer prompt's cl.exe, unless the prompt is for another
// architecture; else the newest installation's; else a cl.exe on PATH
// outside a prompt (no INCLUDE).
#[cfg(any(windows, vl_all_hosts))]
fn find_cl(target: &Target, out_dir: &Path) -> Option<Tool> {
    println!("cargo:rerun-if-env-changed=VSCMD_ARG_TGT_ARCH");
    println!("cargo:rerun-if-env-changed=INCLUDE");
    let prompt_arch = env::var("VSCMD_ARG_TGT_ARCH").ok();
    let wanted = match vcvars_arch(&target.arch) {
        "amd64" => "x64",
        other => other,
    };
    let on_path = prompt_arch.is_none_or(|a| a.eq_ignore_ascii_case(wanted))
        && find_on_path(OsStr::new("cl.exe")).is_some();
    let in_prompt = env::var_os("INCLUDE").is_some_and(|v| !v.is_empty());
    if on_path && in_prompt {
        return Some(Tool::new(vec![OsString::from("cl.exe")], Vec::new()));
    }
    if let Some(tool) = msvc_from_installation(target, out_dir) {
        return Some(tool);
    }
    on_path.then(|| Tool::new(vec![OsString::from("cl.exe")], Vec::new()))
}

// cl.exe of the newest Visual Studio or Build Tools installation with the
// C++ tools for the target's architecture, as vswhere.exe (installed with
// every Visual Studio since 2017, at a fixed place) reports it, in the
// environment its developer-prompt script sets up.
#[cfg(any(windows, vl_all_hosts))]
fn msvc_from_installation(target: &Target, out_dir: &Path) -> Option<Tool> {
    let programs = env::var_os("ProgramFiles(x86)").or_else(|| env::var_os("ProgramFiles"))?;
    let vswhere = Path::new(&programs)
        .join("Microsoft Visual Studio")
        .join("Installer")
        .join("vswhere.exe");
    if !vswhere.is_file() {
        return None;
    }
    let component = if target.arch == "aarch64" {
        "Microsoft.VisualStudio.Component.VC.Tools.ARM64"
    } else {
        "Microsoft.VisualStudio.Component.VC.Tools.x86.x64"
    };
    let out = Command::new(&vswhere)
        .args(["-latest", "-products", "*", "-requires", component])
        .args(["-property", "installationPath", "-utf8"])
        .output()
        .ok()?;
    let text = String::from_utf8_lossy(&out.stdout);
    let install = PathBuf::from(text.trim().lines().next()?.trim());
    if !out.status.success() || install.as_os_str().is_empty() {
        return None;
    }

    let host_arch = vcvars_arch(target.host.split('-').next().unwrap_or_default());
    let target_arch = vcvars_arch(&target.arch);
    let vcvarsall = install
        .join("VC")
        .join("Auxiliary")
        .join("Build")
        .join("vcvarsall.bat");
    let (script, args) = if vcvarsall.is_file() {
        let arch = if host_arch == target_arch {
            target_arch.to_owned()
        } else {
            format!("{host_arch}_{target_arch}")
        };
        (vcvarsall, arch)
    } else {
        let script = install.join("Common7").join("Tools").join("VsDevCmd.bat");
        let args = format!("-arch={target_arch} -host_arch={host_arch} -no_logo");
        (script, args)
    };
    // The script sets up the environment of the cmd.exe it runs in; `set`
    // then prints it, after a line that marks where it starts.
    let marker = "vorlin-derive: environment";
    let batch = out_dir.join("vl_devenv.bat");
    let body = format!(
        "@call \"{}\" {args}\r\n@if errorlevel 1 exit /b 1\r\n@echo {marker}\r\n@set\r\n",
        script.display()
    );
    fs::write(&batch, body)
        .unwrap_or_else(|e| fail(&format!("cannot write {}: {e}", batch.display())));
    let out = Command::new("cmd")
        .arg("/d")
        .arg("/c")
        .arg(&batch)
        .output()
        .unwrap_or_else(|e| fail(&format!("cannot run cmd.exe: {e}")));
    let text = String::from_utf8_lossy(&out.stdout);
    // cmd.exe prints `Path`; names are read in any case.
    let mut tool_env: Vec<(&'static str, OsString)> = Vec::new();
    let mut marked = false;
    for line in text.lines() {
        marked |= line.trim() == marker;
        let Some((name, value)) = line.split_once('=').filter(|_| marked) else {
            continue;
        };
        let name = name.trim().to_uppercase();
        for wanted in ["PATH", "INCLUDE", "LIB"] {
            if name == wanted {
                tool_env.push((wanted, OsString::from(value)));
            }
        }
    }
    if !marked || !out.status.success() {
        report_output(&out);
        fail(&format!(
            "the Visual Studio developer prompt script `{} {args}` failed",
            script.display()
        ));
    }
    let path = prompt_path(&tool_env);
    let Some(cl) = find_in(path.as_deref(), OsStr::new("cl.exe")) else {
        fail(&format!(
            "the Visual Studio installation at {} has no cl.exe for {} after `{} {args}`; {}",
            install.display(),
            target.triple,
            script.display(),
            install_hint(target)
        ));
    };
    Some(Tool::new(vec![cl.into_os_string()], tool_env))
}

// An architecture as the developer-prompt scripts name it.
#[cfg(any(windows, vl_all_hosts))]
fn vcvars_arch(arch: &str) -> &str {
    match arch {
        "x86_64" => "amd64",
        "x86" | "i686" | "i586" => "x86",
        "aarch64" => "arm64",
        a if a.starts_with("arm") || a.starts_with("thumb") => "arm",
        other => other,
    }
}

fn find_on_path(name: &OsStr) -> Option<PathBuf> {
    find_in(None, name)
}

// `name` in the directories of `path` (the build's PATH when None); a name
// with a directory is taken as it is. On Windows `.exe` may be left out.
fn find_in(path: Option<&OsStr>, name: &OsStr) -> Option<PathBuf> {
    let p = Path::new(name);
    let mut names = vec![p.to_path_buf()];
    if cfg!(windows) && p.extension().is_none() {
        names.push(p.with_extension("exe"));
    }
    let dirs = if p.components().count() > 1 {
        vec![PathBuf::new()]
    } else {
        match path {
            Some(path) => env::split_paths(path).collect(),
            None => env::split_paths(&env::var_os("PATH")?).collect(),
        }
    };
    for dir in &dirs {
        for name in &names {
            let candidate = dir.join(name);
            if candidate.is_file() {
                return Some(candidate);
            }
        }
    }
    None
}

// The PATH a developer prompt set up, if the tool runs in one.
fn prompt_path(env: &[(&'static str, OsString)]) -> Option<OsString> {
    let mut path = None;
    for (name, value) in env {
        if *name == "PATH" {
            path = Some(value.clone());
        }
    }
    path
}

fn jobs() -> usize {
    let cores = thread::available_parallelism().map_or(1, |n| n.get());
    env::var("NUM_JOBS")
        .ok()
        .and_then(|v| v.parse::<usize>().ok())
        .unwrap_or(cores)
        .clamp(1, cores.max(1))
}

// Deals `sources` (with their sizes) to `units` new unity files, largest
// first, each to the unit with the least so far.
fn deal(mut sources: Vec<(u64, &PathBuf)>, units: usize, bodies: &mut Vec<String>) {
    sources.sort_by_key(|s| std::cmp::Reverse(s.0));
    let mut load = vec![(0u64, String::new()); units];
    for (cost, source) in sources {
        let unit = load.iter_mut().min_by_key(|b| b.0).expect("a unit");
        unit.0 += cost;
        unit.1 += &format!("#include \"{}\"\n", source.display());
    }
    bodies.extend(load.into_iter().map(|(_, body)| body));
}

// GCC names its maker in `--version`; clang, also when installed as `c++`
// or `g++`, names itself.
fn is_gcc(cxx: &Tool) -> bool {
    let Ok(out) = cxx.command().arg("--version").output() else {
        return false;
    };
    let text = String::from_utf8_lossy(&out.stdout);
    out.status.success() && !text.contains("clang") && text.contains("Free Software Foundation")
}

// The sources are compiled as unity files, so that each compile pays the
// headers once: one unit per job, at least three sources to a unit, the
// sources of each family dealt out by the size of their code.
// Returns the object files.
fn compile_all(
    cxx: &Tool,
    opt: &[&str],
    flags: &[OsString],
    src: &Path,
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
    // The syntax tree's sources (src/tree: the grammar, the tree, its
    // printer) and the others (the derive, the parse stream and tokens it
    // shares) have few headers in common, so each family gets units of its
    // own, in proportion to its code and one at least, where there are two.
    let tree_dir = src.join("tree");
    let mut families: [Vec<(u64, &PathBuf)>; 2] = [Vec::new(), Vec::new()];
    for s in sources {
        families[usize::from(!s.starts_with(&tree_dir))].push((size(s), s));
    }
    let code = |f: &[(u64, &PathBuf)]| f.iter().map(|s| s.0).sum::<u64>();
    let (syntax_code, derive_code) = (code(&families[0]), code(&families[1]));
    let mut bodies = Vec::new();
    if units < 2 || syntax_code == 0 || derive_code == 0 {
        let [syntax, derive] = families;
        deal(
            syntax.into_iter().chain(derive).collect(),
            units,
            &mut bodies,
        );
    } else {
        let share = (units as u64 * syntax_code + (syntax_code + derive_code) / 2)
            / (syntax_code + derive_code);
        let syntax_units = (share as usize).clamp(1, units - 1);
        let [syntax, derive] = families;
        deal(syntax, syntax_units, &mut bodies);
        deal(derive, units - syntax_units, &mut bodies);
    }
    let mut inputs = Vec::new();
    for (i, body) in bodies.into_iter().enumerate() {
        let input = obj_dir.join(format!("unit_{i}.cpp"));
        fs::write(&input, body)
            .unwrap_or_else(|e| fail(&format!("cannot write {}: {e}", input.display())));
        inputs.push(input);
    }
    let object_ext = match cxx.style {
        Style::Gnu => "o",
        Style::Msvc => "obj",
    };
    // What was compiled how, for the build benchmark.
    let opt_text = opt.join(" ");
    let manifest: String = inputs
        .iter()
        .map(|i| format!("{opt_text}\t{}\n", i.display()))
        .collect();
    let _ = fs::write(obj_dir.join("units.txt"), manifest);
    // Every unit's compiler runs at once (there is one unit per job); their
    // output is read as each is waited for.
    let mut running = Vec::new();
    for input in &inputs {
        let object = input.with_extension(object_ext);
        let mut cmd = cxx.command();
        cmd.args(opt).args(flags);
        match cxx.style {
            Style::Gnu => {
                cmd.arg("-c").arg(input).arg("-o").arg(&object);
            }
            Style::Msvc => {
                let mut fo = OsString::from("/Fo");
                fo.push(&object);
                cmd.arg("/c").arg(input).arg(fo);
            }
        }
        let child = cmd
            .stdout(Stdio::piped())
            .stderr(Stdio::piped())
            .spawn()
            .unwrap_or_else(|e| fail(&format!("cannot run `{}`: {e}", cxx.name())));
        running.push((child, object));
    }
    let mut objects = Vec::new();
    let mut failed = false;
    for (child, object) in running {
        let out = child
            .wait_with_output()
            .unwrap_or_else(|e| fail(&format!("cannot run `{}`: {e}", cxx.name())));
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
            cxx.name()
        ));
    }
    objects
}

// libc++ when asked for in CXXFLAGS or when it is the platform's default.
fn cxx_stdlib(target: &Target, cxx: &Tool, user_flags: &[String]) -> &'static str {
    let cxx_flags = cxx.words[1..]
        .iter()
        .map(|s| s.to_string_lossy().into_owned());
    let asked = cxx_flags
        .chain(user_flags.iter().cloned())
        .filter_map(|f| f.strip_prefix("-stdlib=").map(str::to_owned))
        .next_back();
    match asked.as_deref() {
        Some("libc++") => "c++",
        Some(_) => "stdc++",
        None => {
            if target.is_apple() || matches!(target.os.as_str(), "freebsd" | "openbsd") {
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
