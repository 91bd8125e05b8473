// The layers of the tree held against its includes: every #include of a file
// under src/ must name a header of its own library or of a library in its
// DEPENDS closure (a test source: its test binary's closure and the test
// support of tests/support). The targets, their sources and what they link
// are written by the configure step into morv_targets.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Target {
  std::string type;
  std::string folder;                // from the top of the tree
  std::vector<std::string> sources;  // from the top of the tree
  std::vector<std::string> links;
};

using Targets = std::map<std::string, Target>;

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::stringstream stream(text);
  std::string item;
  while (std::getline(stream, item, ';')) {
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

Targets ReadTargets(const fs::path& file) {
  Targets targets;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '|')) fields.push_back(field);
    fields.resize(5);
    Target target{fields[1], fields[2], {}, SplitList(fields[4])};
    for (const std::string& source : SplitList(fields[3])) {
      target.sources.push_back((fs::path(fields[2]) / source).lexically_normal().string());
    }
    targets[fields[0]] = target;
  }
  return targets;
}

bool IsTestTarget(const std::string& name) { return name.ends_with("_test"); }

bool IsTestFile(const std::string& path) {
  return path.ends_with("_test.cpp") || path.ends_with("_test_fixture.h");
}

// The libraries of the tree that a target links, directly or through others.
std::set<std::string> Closure(const Targets& targets, const std::string& name) {
  std::set<std::string> reached;
  std::vector<std::string> open{name};
  while (!open.empty()) {
    std::string next = open.back();
    open.pop_back();
    auto found = targets.find(next);
    if (found == targets.end()) continue;  // GTest::gtest, PkgConfig::NCURSESW
    for (const std::string& link : found->second.links) {
      if (targets.count(link) != 0 && reached.insert(link).second) open.push_back(link);
    }
  }
  return reached;
}

// What the test support of tests/ counts as (its headers of no source too).
constexpr const char* kTestSupport = "morv_test_support";

// The library a file of the tree belongs to: the one whose sources name it
// or its source of the same stem; a header of no source, the one library of
// its folder; a file under tests/, the test support. Empty when none (or
// more than one) is found.
class Owners {
 public:
  explicit Owners(const Targets& targets) {
    for (const auto& [name, target] : targets) {
      for (const std::string& source : target.sources) {
        owner_[source] = name;
        if (target.type == "STATIC_LIBRARY" && !IsTestTarget(name)) {
          folderLibraries_[fs::path(source).parent_path().string()].insert(name);
        }
      }
    }
  }

  std::string Of(const std::string& path) const {
    if (auto found = owner_.find(path); found != owner_.end()) return found->second;
    if (path.starts_with("tests/")) return kTestSupport;
    if (path.ends_with(".h")) {
      std::string stem = path.substr(0, path.size() - 2);
      if (auto found = owner_.find(stem + ".cpp"); found != owner_.end()) {
        if (!IsTestTarget(found->second)) return found->second;
      }
    }
    auto libraries = folderLibraries_.find(fs::path(path).parent_path().string());
    if (libraries == folderLibraries_.end() || libraries->second.size() != 1) return "";
    return *libraries->second.begin();
  }

 private:
  std::map<std::string, std::string> owner_;
  std::map<std::string, std::set<std::string>> folderLibraries_;
};

struct Include {
  std::string file;    // the including file, from the top of the tree
  std::string header;  // as the include writes it
  std::string target;  // the file the header resolves to, from the top of the tree
};

// A quoted include is looked for beside the file, then under src/ and tests/
// (the include folders of the libraries and of the tests).
std::string Resolve(const fs::path& root, const std::string& file, const std::string& header) {
  for (const fs::path& base : {fs::path(file).parent_path(), fs::path("src"), fs::path("tests")}) {
    fs::path candidate = (base / header).lexically_normal();
    if (fs::is_regular_file(root / candidate)) return candidate.string();
  }
  return "";
}

std::vector<Include> IncludesUnderSrc(const fs::path& root) {
  std::vector<Include> includes;
  for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    const std::string file = entry.path().lexically_relative(root).string();
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      if (!line.starts_with("#include \"")) continue;
      size_t end = line.find('"', 10);
      if (end == std::string::npos) continue;
      std::string header = line.substr(10, end - 10);
      includes.push_back({file, header, Resolve(root, file, header)});
    }
  }
  std::sort(includes.begin(), includes.end(),
            [](const Include& a, const Include& b) { return a.file < b.file; });
  return includes;
}

std::string Joined(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text.empty() ? "nothing" : text;
}

// One line for each include outside its file's closure, naming the file,
// the header and how it leaves its layer; empty when all keep to it.
std::vector<std::string> LayerViolations(const Targets& targets,
                                         const std::vector<Include>& includes) {
  const Owners owners(targets);
  std::set<std::string> support;
  for (const char* name : {"morv_test_support", "morv_test_process"}) {
    support.insert(name);
    for (const std::string& below : Closure(targets, name)) support.insert(below);
  }
  std::vector<std::string> violations;
  for (const Include& include : includes) {
    const std::string from = owners.Of(include.file);
    const std::string where = include.file + " includes \"" + include.header + "\"";
    if (from.empty()) {
      violations.push_back(where + ": the file belongs to no one library of its folder");
      continue;
    }
    if (include.target.empty()) {
      violations.push_back(where + ": no such header under src/ or tests/");
      continue;
    }
    const std::string to = owners.Of(include.target);
    if (to.empty()) {
      violations.push_back(where + ": " + include.target + " belongs to no one library");
      continue;
    }
    if ((IsTestFile(include.target) || include.target.starts_with("tests/")) &&
        !IsTestFile(include.file)) {
      violations.push_back(where + ": a test header in code of " + from);
      continue;
    }
    std::set<std::string> allowed = Closure(targets, from);
    allowed.insert(from);
    if (IsTestFile(include.file)) allowed.insert(support.begin(), support.end());
    if (allowed.count(to) != 0) continue;
    const bool upward = Closure(targets, to).count(from) != 0;
    violations.push_back(where + " of " + to + ": " + (upward ? "up a layer" : "sideways") +
                         ", outside the DEPENDS closure of " + from + " (" +
                         Joined(Closure(targets, from)) + ")");
  }
  return violations;
}

// Test sources belong to the test binary of their folder, whose closure
// holds the library it tests.
TEST(LayersTest, EveryIncludeUnderSrcStaysWithinItsLibrarysClosure) {
  const fs::path root = MORV_SOURCE_DIR;
  const Targets targets = ReadTargets(fs::path(MORV_BUILD_DIR) / "morv_targets.txt");
  ASSERT_GT(targets.size(), 20u) << "morv_targets.txt was not written by the configure step";
  const std::vector<Include> includes = IncludesUnderSrc(root);
  ASSERT_GT(includes.size(), 500u);
  for (const std::string& violation : LayerViolations(targets, includes)) {
    ADD_FAILURE() << violation;
  }
}

// The screens open no host file themselves: they reach files through the
// platform's file service, never the file-call seam, the host open or the
// host's file headers.
TEST(LayersTest, TheScreensMakeNoHostFileCall) {
  const fs::path root = MORV_SOURCE_DIR;
  const std::vector<std::string> hostHeaders = {"#include \"platform/file_calls.h\"",
                                                "#include \"platform/host_open.h\"",
                                                "#include <fcntl.h>",
                                                "#include <sys/stat.h>",
                                                "#include <sys/file.h>",
                                                "#include <unistd.h>"};
  int files = 0;
  for (const char* screen : {"src/caller_lists", "src/who_online"}) {
    for (const auto& entry : fs::directory_iterator(root / screen)) {
      const std::string file = entry.path().lexically_relative(root).string();
      if (IsTestFile(file) || !(file.ends_with(".cpp") || file.ends_with(".h"))) continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        for (const std::string& header : hostHeaders) {
          EXPECT_FALSE(line.starts_with(header)) << file << ": " << line;
        }
      }
    }
  }
  EXPECT_GT(files, 20);
}

// The check itself on a tree of three layers and two screens side by side.
TEST(LayersTest, AnIncludeUpALayerOrSidewaysIsNamedWithItsFileAndHeader) {
  const Targets targets = {
      {"base", {"STATIC_LIBRARY", "src/base", {"src/base/a.cpp"}, {}}},
      {"left", {"STATIC_LIBRARY", "src/left", {"src/left/l.cpp"}, {"base"}}},
      {"right", {"STATIC_LIBRARY", "src/right", {"src/right/r.cpp"}, {"base"}}},
      {"right_test", {"EXECUTABLE", "src/right", {"src/right/r_test.cpp"}, {"right"}}},
      {"morv_test_support", {"STATIC_LIBRARY", "tests", {"tests/support/s.cpp"}, {"base"}}},
  };
  const std::vector<Include> includes = {
      {"src/left/l.cpp", "base/a.h", "src/base/a.h"},
      {"src/left/l.h", "base/b_only_header.h", "src/base/b_only_header.h"},
      {"src/right/r_test.cpp", "right/r.h", "src/right/r.h"},
      {"src/right/r_test.cpp", "support/s.h", "tests/support/s.h"},
      {"src/base/a.cpp", "left/l.h", "src/left/l.h"},
      {"src/right/r.cpp", "left/l.h", "src/left/l.h"},
      {"src/right/r.cpp", "support/s.h", "tests/support/s.h"},
      {"src/base/a.cpp", "base/gone.h", ""},
  };
  const std::vector<std::string> violations = LayerViolations(targets, includes);
  ASSERT_EQ(violations.size(), 4u) << ::testing::PrintToString(violations);
  EXPECT_EQ(violations[0],
            "src/base/a.cpp includes \"left/l.h\" of left: up a layer, outside the DEPENDS "
            "closure of base (nothing)");
  EXPECT_EQ(violations[1],
            "src/right/r.cpp includes \"left/l.h\" of left: sideways, outside the DEPENDS "
            "closure of right (base)");
  EXPECT_EQ(violations[2],
            "src/right/r.cpp includes \"support/s.h\": a test header in code of right");
  EXPECT_EQ(violations[3],
            "src/base/a.cpp includes \"base/gone.h\": no such header under src/ "
            "or tests/");
}

}  // namespace
