// End to end: the installation and the configure step as a sysop meets them.
// `cmake --install` into a scratch prefix gives both programs, which run
// from there, and both manual pages, which man renders without a warning;
// a configure with the tests left out succeeds where GoogleTest cannot be
// found, and one with the tests wanted says how to do without them; a source
// that belongs to no target stops the configure step.
#include <sys/stat.h>

#include <filesystem>

#include "door_end_to_end_test_fixture.h"

namespace door_e2e {
namespace {

namespace fs = std::filesystem;

struct Output {
  int code = -1;
  std::string out;
  std::string err;
};

Output RunCommand(const std::string& program, const std::vector<std::string>& arguments,
                  std::vector<std::pair<std::string, std::string>> environment = {}) {
  test_support::ChildOptions options;
  options.program = program;
  options.arguments = arguments;
  options.environment = std::move(environment);
  options.stdoutMode = test_support::StreamMode::kPipe;
  options.stderrMode = test_support::StreamMode::kPipe;
  test_support::ChildProcess child;
  Output output;
  if (!test_support::StartChild(options, &child)) return output;
  // The commands write little to stderr, so reading it second cannot block them.
  output.out = test_support::ReadToEnd(child.stdoutFd, kGenerousMs);
  output.err = test_support::ReadToEnd(child.stderrFd, kGenerousMs);
  output.code = test_support::WaitChild(child, kGenerousMs * 3);
  test_support::CloseChildStreams(child);
  return output;
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR);
}

TEST(InstallTest, PutsBothProgramsAndBothManualPagesIntoThePrefix) {
  test_support::TempDir prefix;
  Output install =
      RunCommand(MORV_CMAKE_COMMAND, {"--install", BuildDir(), "--prefix", prefix.path()});
  ASSERT_EQ(install.code, 0) << install.out << install.err;

  for (const char* program : {"morv", "morvset"}) {
    const std::string path = prefix.path() + "/bin/" + program;
    ASSERT_TRUE(IsExecutableFile(path)) << path;
    Output version = RunCommand(path, {"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, std::string(program) + " (MORV) 1.00\n");
  }

  // The emulator wrappers beside the door, with what they read.
  for (const char* wrapper : {"morv-door-dosbox-x", "morv-door-dosemu2"})
    EXPECT_TRUE(IsExecutableFile(prefix.path() + "/bin/" + wrapper)) << wrapper;
  for (const char* file : {"morv-door-setup", "morv-door.conf.example"})
    EXPECT_TRUE(test_support::PathExists(prefix.path() + "/bin/" + file)) << file;

  ASSERT_TRUE(test_support::PathExists("/usr/bin/man")) << "man is needed (scripts/install-deps)";
  for (const char* page : {"morv", "morvset"}) {
    const std::string path = prefix.path() + "/share/man/man1/" + page + ".1";
    ASSERT_TRUE(test_support::PathExists(path)) << path;
    Output shown = RunCommand("/usr/bin/man", {"--warnings", "-l", path},
                              {{"MANWIDTH", "80"}, {"MANPAGER", "cat"}, {"LANG", "C.UTF-8"}});
    EXPECT_EQ(shown.code, 0) << shown.err;
    EXPECT_EQ(shown.err, "") << page;
    std::string title = page;
    for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(shown.out.rfind(title + "(1)", 0), 0u) << shown.out.substr(0, 200);
    for (const char* section : {"SYNOPSIS", "OPTIONS", "FILES", "EXIT STATUS", "EXAMPLES"})
      EXPECT_NE(shown.out.find(std::string("\n") + section + "\n"), std::string::npos)
          << page << ": " << section;
  }
  // The entries that hand a TCP caller to the door, beside the programs' share.
  const std::string listeners = prefix.path() + "/share/morv/listeners/";
  EXPECT_TRUE(IsExecutableFile(listeners + "morv-tcp-line"));
  for (const char* entry : {"inetd.conf", "xinetd.morv", "morv.socket", "morv@.service"})
    EXPECT_TRUE(test_support::PathExists(listeners + entry)) << entry;
  // The door's page names every variable a sysop may have to set.
  Output door = RunCommand("/usr/bin/man", {"-l", prefix.path() + "/share/man/man1/morv.1"},
                           {{"MANWIDTH", "80"}, {"MANPAGER", "cat"}, {"LANG", "C.UTF-8"}});
  for (const char* variable : {"PROBOARD", "RA", "SBBS", "EZY", "MORV_COM", "MORV_DRIVE_"})
    EXPECT_NE(door.out.find(variable), std::string::npos) << variable;
}

// The installation as the README describes it: morvset run once from the
// prefix with EXIT & SAVE leaves MORV.CFG and an empty SEMA.DAT beside the
// programs, and the installed door then runs a session on a BBS.
TEST(InstallTest, OneRunOfTheEditorLeavesBothFilesTheDoorNeeds) {
  test_support::TempDir prefix;
  Output install =
      RunCommand(MORV_CMAKE_COMMAND, {"--install", BuildDir(), "--prefix", prefix.path()});
  ASSERT_EQ(install.code, 0) << install.out << install.err;
  const std::string bin = prefix.path() + "/bin/";
  ASSERT_FALSE(test_support::PathExists(bin + "MORV.CFG"));
  ASSERT_FALSE(test_support::PathExists(bin + "SEMA.DAT"));

  test_support::TmuxPane pane;
  ASSERT_TRUE(pane.Available()) << "tmux is needed (scripts/install-deps installs it)";
  ASSERT_TRUE(pane.Start("env LANG=C.UTF-8 " + ShellQuote(bin + "morvset"), prefix.path()));
  ASSERT_TRUE(pane.WaitForText("EXIT & SAVE", kGenerousMs));
  ASSERT_TRUE(pane.SendKeys({"Up", "Enter"}));  // from the first item Up wraps to the last
  ASSERT_EQ(pane.WaitForExit(kGenerousMs), 0);
  EXPECT_EQ(test_support::ReadFile(bin + "MORV.CFG"), DefaultMorvCfg());
  EXPECT_TRUE(test_support::PathExists(bin + "SEMA.DAT"));
  EXPECT_EQ(test_support::ReadFile(bin + "SEMA.DAT"), Bytes{});

  // The door from the prefix, for a caller on a RemoteAccess 2.0x BBS.
  test_support::TempDir bbs;
  const std::string system = bbs.MakeSubdir("RA") + "/";
  const std::string line = bbs.MakeSubdir("RA/LINE1") + "/";
  test_support::WriteConfigRa(system, {.logFile = system + "RA.LOG"});
  test_support::WriteExitInfoBbs(line, LocalCaller());
  test_support::WriteDorInfo(line, "DORINFO1.DEF", DorInfoOnCom1());
  test_support::ChildOptions options;
  options.program = bin + "morv";
  options.arguments = {"/HANDLE"};
  options.workingDirectory = line;
  options.environment = {{"RA", system}};
  options.stdoutMode = test_support::StreamMode::kPipe;
  test_support::ChildProcess door;
  ASSERT_TRUE(test_support::StartChild(options, &door));
  EXPECT_EQ(test_support::ReadToEnd(door.stdoutFd, kGenerousMs), "");
  EXPECT_EQ(test_support::WaitChild(door, kGenerousMs), 0);
  test_support::CloseChildStreams(door);
  // The session ran to its end: the drop files carry the minutes back.
  std::vector<std::string> dorInfo =
      test_support::SplitLines(ToText(test_support::ReadFile(line + "DORINFO1.DEF")));
  EXPECT_EQ(dorInfo.size(), 11u);
}

// GoogleTest hidden from find_package: the programs configure without it,
// and a configure that wants the tests ends with a message naming the way out.
TEST(InstallTest, ConfiguresWithoutGoogleTestWhenTheTestsAreLeftOut) {
  struct Case {
    const char* tests;
    int expectedCode;
  };
  for (const Case& c : {Case{"OFF", 0}, Case{"ON", 1}}) {
    test_support::TempDir build;
    Output configure =
        RunCommand(MORV_CMAKE_COMMAND,
                   {"--no-warn-unused-cli", "-S", MORV_SOURCE_DIR, "-B", build.path(),
                    std::string("-DMORV_TESTS=") + c.tests, "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
                    "-DCMAKE_CXX_COMPILER=" MORV_CXX_COMPILER});
    EXPECT_EQ(configure.code, c.expectedCode) << c.tests << "\n" << configure.out << configure.err;
    if (c.expectedCode == 0) {
      EXPECT_TRUE(test_support::PathExists(build.path() + "/Makefile") ||
                  test_support::PathExists(build.path() + "/build.ninja"));
      EXPECT_EQ(configure.err, "") << configure.err;
    } else {
      EXPECT_NE(configure.err.find("-DMORV_TESTS=OFF"), std::string::npos) << configure.err;
    }
  }
}

// CMake's own switch as packagers pass it, with GoogleTest hidden: the
// configure succeeds and both programs build and run.
TEST(InstallTest, BuildTestingOffBuildsBothProgramsWithoutGoogleTest) {
  test_support::TempDir build;
  Output configure =
      RunCommand(MORV_CMAKE_COMMAND,
                 {"--no-warn-unused-cli", "-S", MORV_SOURCE_DIR, "-B", build.path(),
                  "-DBUILD_TESTING=OFF", "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
                  "-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_CXX_COMPILER=" MORV_CXX_COMPILER});
  ASSERT_EQ(configure.code, 0) << configure.out << configure.err;
  EXPECT_EQ(configure.err, "") << configure.err;
  Output made = RunCommand(MORV_CMAKE_COMMAND,
                           {"--build", build.path(), "--target", "morv", "morvset", "-j8"});
  ASSERT_EQ(made.code, 0) << made.out << made.err;
  for (const char* program : {"morv", "morvset"}) {
    Output version = RunCommand(build.path() + "/" + program, {"--version"});
    EXPECT_EQ(version.out, std::string(program) + " (MORV) 1.00\n");
  }
  EXPECT_FALSE(test_support::PathExists(build.path() + "/tests/end_to_end_test"));
}

// The install the README gives, stripped: smaller programs that still run.
TEST(InstallTest, StrippedInstallRuns) {
  test_support::TempDir prefix;
  Output install = RunCommand(MORV_CMAKE_COMMAND,
                              {"--install", BuildDir(), "--prefix", prefix.path(), "--strip"});
  ASSERT_EQ(install.code, 0) << install.out << install.err;
  for (const char* program : {"morv", "morvset"}) {
    const std::string path = prefix.path() + "/bin/" + program;
    Output version = RunCommand(path, {"--version"});
    EXPECT_EQ(version.out, std::string(program) + " (MORV) 1.00\n");
    EXPECT_LT(fs::file_size(path), fs::file_size(BuildDir() + "/" + program)) << program;
  }
}

// A copy of the source tree (what configuring reads; no build folders).
void CopySourceTree(const std::string& to) {
  for (const char* entry : {"CMakeLists.txt", "src", "tests", "tools", "bench", "fuzz", "man"}) {
    const fs::path from = fs::path(MORV_SOURCE_DIR) / entry;
    if (fs::exists(from)) fs::copy(from, fs::path(to) / entry, fs::copy_options::recursive);
  }
}

// A new session source and its test, with a failing test in it, named in no
// CMakeLists.txt: the configure step fails and names what is not built,
// instead of leaving the file and its failing test out unseen.
TEST(InstallTest, ASourceThatBelongsToNoTargetStopsTheConfigure) {
  struct Case {
    bool addFiles;
    const char* tests;
    int expectedCode;
    std::vector<std::string> named;
  };
  const Case cases[] = {
      {false, "ON", 0, {}},
      {true, "ON", 1, {"src/session/caller_list.cpp", "src/session/caller_list_test.cpp"}},
      {true, "OFF", 1, {"src/session/caller_list.cpp"}},
  };
  auto bytes = [](std::string_view text) { return Bytes(text.begin(), text.end()); };
  for (const Case& c : cases) {
    test_support::TempDir tree;
    CopySourceTree(tree.path());
    if (c.addFiles) {
      test_support::WriteFile(tree.path() + "/src/session", "caller_list.cpp",
                              bytes("int CallerListCount() { return 0; }\n"));
      test_support::WriteFile(tree.path() + "/src/session", "caller_list_test.cpp",
                              bytes("#include <gtest/gtest.h>\n"
                                    "TEST(CallerListTest, Fails) { FAIL(); }\n"));
    }
    const std::string build = tree.path() + "/build";
    Output configure = RunCommand(
        MORV_CMAKE_COMMAND, {"-S", tree.path(), "-B", build, std::string("-DMORV_TESTS=") + c.tests,
                             "-DCMAKE_CXX_COMPILER=" MORV_CXX_COMPILER});
    EXPECT_EQ(configure.code, c.expectedCode) << c.tests << "\n" << configure.out << configure.err;
    for (const std::string& file : c.named) {
      EXPECT_NE(configure.err.find(file), std::string::npos) << file << "\n" << configure.err;
    }
    if (c.tests == std::string("OFF")) {
      EXPECT_EQ(configure.err.find("caller_list_test.cpp"), std::string::npos) << configure.err;
    }
  }
}

}  // namespace
}  // namespace door_e2e
