// The Rust sources the corpus checks run over.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vl::corpus {

// Every regular `.rs` file below the directory `root`, in sorted order, or
// `root` itself when it is a file; nothing when it is neither.
inline auto rust_files(const std::filesystem::path& root) -> std::vector<std::filesystem::path> {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  if (fs::is_regular_file(root)) {
    files.push_back(root);
  } else if (fs::is_directory(root)) {
    for (const auto& entry :
         fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied)) {
      if (entry.is_regular_file() && entry.path().extension() == ".rs") {
        files.push_back(entry.path());
      }
    }
    std::sort(files.begin(), files.end());
  }
  return files;
}

// The whole content of a file; empty when it cannot be read.
inline auto read_file(const std::filesystem::path& path) -> std::string {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The command line `[DIR] [-v] [--digest]` of a check over one tree: the
// sources below DIR (by default the system's crate registry), with -v for a
// line per case checked and --digest for a hash of the derive's output per
// item (where the check supports it).
struct Options {
  std::filesystem::path root = "/usr/share/cargo/registry";
  bool verbose = false;
  bool digest = false;
  std::vector<std::filesystem::path> files;
};

// The options and the tree's sources; nullopt, with a message, when the
// tree holds none.
inline auto parse_options(int argc, char** argv) -> std::optional<Options> {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-v") {
      options.verbose = true;
    } else if (arg == "--digest") {
      options.digest = true;
    } else {
      options.root = arg;
    }
  }
  options.files = rust_files(options.root);
  if (options.files.empty()) {
    std::printf("no Rust sources under %s\n", options.root.c_str());
    return std::nullopt;
  }
  return options;
}

}  // namespace vl::corpus
