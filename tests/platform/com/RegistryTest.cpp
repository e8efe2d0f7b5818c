/*
 * Tests for the registry model: an in-memory tree of keys and typed values, its text form in the
 * format written by the registry editor, and a file-backed store that applies changes through
 * transactions. Key and value names compare without case but keep the case they were first written
 * with. The text writer sorts keys and values, and the parser reports the line of any error. A
 * file change lands only when a transaction is committed, and concurrent writers in separate
 * processes each see the other's commits.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/com/Exception.h"
#include "platform/com/RegistryFile.h"
#include "platform/com/RegistryText.h"
#include "platform/com/RegistryTree.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace com = pelmora::com;
namespace fs = std::filesystem;
using com::RootKey;

using pelmora::test::ScopedEnv;
using pelmora::test::TempDir;

// Lookups ignore case, but the name first written stays, and a later write with other case updates
// the same value instead of adding a second one.
TEST(RegistryTree, NamesCompareWithoutCaseAndKeepTheCaseFirstWritten) {
  com::RegistryTree tree;
  com::RegistryKey& key = tree.CreateKey(RootKey::ClassesRoot, "CLSID\\{A}\\InprocServer32");
  key.SetString("ThreadingModel", "Both");

  com::RegistryKey& again = tree.CreateKey(RootKey::ClassesRoot, "clsid\\{a}\\InProcServer32");
  EXPECT_EQ(&again, &key);
  EXPECT_EQ(again.name(), "InprocServer32");
  again.SetString("THREADINGMODEL", "Apartment");
  EXPECT_EQ(key.ReadString("threadingmodel"), "Apartment");
  ASSERT_EQ(key.Values().size(), 1u);
  EXPECT_EQ(*key.Values()[0].first, "ThreadingModel");
  EXPECT_EQ(tree.OpenKey(RootKey::ClassesRoot, "CLSID")->name(), "CLSID");
  // Case folding is not limited to ASCII.
  tree.CreateKey(RootKey::CurrentUser, "Ärger");
  // The keys differ in the case of Ä, so folding must cover non-ASCII letters.
  EXPECT_NE(tree.OpenKey(RootKey::CurrentUser, "äRGER"), nullptr);
}

TEST(RegistryTree, OpeningAndDeletingWhatDoesNotExistChangesNothing) {
  com::RegistryTree tree;
  tree.CreateKey(RootKey::LocalMachine, "Software\\Vendor\\App").SetDword("Count", 42);

  EXPECT_EQ(tree.OpenKey(RootKey::LocalMachine, "Software\\Other"), nullptr);
  EXPECT_EQ(tree.OpenKey(RootKey::CurrentUser, "Software"), nullptr);
  EXPECT_FALSE(tree.DeleteKey(RootKey::LocalMachine, "Software\\Other\\Deeper"));
  EXPECT_FALSE(tree.DeleteValue(RootKey::LocalMachine, "Software\\Vendor\\App", "Missing"));
  EXPECT_FALSE(tree.DeleteValue(RootKey::LocalMachine, "Software\\Nowhere", "Count"));
  // The failed DeleteKey above must not have created the missing parent keys along the way.
  EXPECT_EQ(tree.OpenKey(RootKey::LocalMachine, "Software\\Other"), nullptr);  // not created

  EXPECT_EQ(tree.OpenKey(RootKey::LocalMachine, "software\\vendor\\app")->ReadDword("count"), 42u);
  EXPECT_EQ(tree.OpenKey(RootKey::LocalMachine, "Software\\Vendor\\App")->ReadString("Count"),
            std::nullopt);  // a number is not a string
  EXPECT_TRUE(tree.DeleteValue(RootKey::LocalMachine, "Software\\Vendor\\App", "COUNT"));
  // Deleting a key takes its subkeys with it.
  EXPECT_TRUE(tree.DeleteKey(RootKey::LocalMachine, "SOFTWARE\\Vendor"));
  EXPECT_EQ(tree.OpenKey(RootKey::LocalMachine, "Software\\Vendor\\App"), nullptr);
  EXPECT_NE(tree.OpenKey(RootKey::LocalMachine, "Software"), nullptr);
}

TEST(RegistryTree, RejectsPathsNoKeyCanHave) {
  com::RegistryTree tree;
  // In order: an empty segment between two backslashes, a trailing backslash, a leading backslash,
  // a line break and a tab.
  for (const char* path : {"a\\\\b", "a\\", "\\a", "line\nbreak", "tab\there"}) {
    EXPECT_THROW(tree.CreateKey(RootKey::ClassesRoot, path), com::Exception) << path;
    EXPECT_EQ(tree.OpenKey(RootKey::ClassesRoot, path), nullptr) << path;
  }
  // A 256-character name is too long to create.
  EXPECT_THROW(tree.CreateKey(RootKey::ClassesRoot, std::string(256, 'k')), com::Exception);
  // An empty path would name the root itself, and deleting it throws.
  EXPECT_THROW(tree.DeleteKey(RootKey::ClassesRoot, ""), com::Exception);
}

TEST(RegistryText, WritesSortedKeysAndReadsBackWhatItWrote) {
  com::RegistryTree tree;
  tree.CreateKey(RootKey::LocalMachine, "b\\z");
  com::RegistryKey& key = tree.CreateKey(RootKey::ClassesRoot, "Zeta");
  key.SetString("", "default");
  key.SetString("quote\"back\\slash", "line\r\nnext \"quoted\" C:\\path");
  key.SetDword("Count", 0x2a);
  tree.CreateKey(RootKey::ClassesRoot, "alpha [1]").SetString("Ü", "ünïcödé");
  tree.Root(RootKey::CurrentUser).SetDword("RootValue", 0xffffffff);

  // Sorting ignores case: "alpha [1]" comes before "Zeta", though 'Z' sorts before 'a' in ASCII.
  // Values sort the same way, so the default value, written as @, then Count and quote appear in
  // that order, not in the order they were set. The roots come in a fixed order, with classes root
  // first and current user last. A parent key precedes its child, and b gets a section of its own
  // though it was only created on the way to b\z.
  const std::string text = com::WriteRegistryText(tree);
  EXPECT_EQ(text,
            "Windows Registry Editor Version 5.00\n\n"
            "[HKEY_CLASSES_ROOT\\alpha [1]]\n\"Ü\"=\"ünïcödé\"\n\n"
            "[HKEY_CLASSES_ROOT\\Zeta]\n@=\"default\"\n\"Count\"=dword:0000002a\n"
            "\"quote\\\"back\\\\slash\"=\"line\\r\\nnext \\\"quoted\\\" C:\\\\path\"\n\n"
            "[HKEY_LOCAL_MACHINE\\b]\n\n"
            "[HKEY_LOCAL_MACHINE\\b\\z]\n\n"
            "[HKEY_CURRENT_USER]\n\"RootValue\"=dword:ffffffff\n\n");
  // Parsing the written text and writing it again must give the same text, escapes included;
  // "test" is the source name used in error messages.
  com::RegistryTree back = com::ParseRegistryText(text, "test");
  EXPECT_EQ(com::WriteRegistryText(back), text);
  EXPECT_EQ(back.OpenKey(RootKey::ClassesRoot, "zeta")->ReadString("QUOTE\"BACK\\SLASH"),
            "line\r\nnext \"quoted\" C:\\path");
}

TEST(RegistryText, ReportsTheLineOfMalformedText) {
  const std::string header = "Windows Registry Editor Version 5.00\n";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"REGEDIT4\n", "line 1: missing the header line"},
      {"", "line 0: missing the header line"},
      {header + "@=\"x\"\n", "line 2: a value before the first key"},
      {header + "[HKEY_NOWHERE\\a]\n", "line 2: unknown root key"},
      {header + "[HKEY_CLASSES_ROOT\\a\n", "line 2: a key line must read"},
      {header + "[HKEY_CLASSES_ROOT\\a\\\\b]\n", "line 2: a registry key needs a name"},
      {header + "[HKEY_CLASSES_ROOT\\a]\n\"n\"=dword:123456789\n", "line 3: a dword needs"},
      {header + "[HKEY_CLASSES_ROOT\\a]\n\"n\"=dword:-1\n", "line 3: a dword needs"},
      {header + "[HKEY_CLASSES_ROOT\\a]\n\"n\"=\"open\n", "line 3: unterminated string"},
      {header + "[HKEY_CLASSES_ROOT\\a]\n\"n\"=\"a\\tb\"\n", "line 3: unknown escape"},
      {header + "[HKEY_CLASSES_ROOT\\a]\n\"n\"\"x\"\n", "line 3: expected '='"},
      {header + "[HKEY_CLASSES_ROOT\\a]\n\"n\"=\"x\" junk\n", "line 3: unexpected text"},
      {header + "[HKEY_CLASSES_ROOT\\a]\nn=\"x\"\n", "line 3: expected a quoted string"},
  };
  for (const auto& c : cases) {
    try {
      com::ParseRegistryText(c.text, "reg");
      ADD_FAILURE() << c.text;
    } catch (const com::Exception& e) {
      // The case passes if the message contains the expected text anywhere.
      EXPECT_NE(e.message().find("reg " + c.message), std::string::npos)
          << c.text << " -> " << e.message();
    }
  }
  // Comments, blank lines and CRLF line ends are accepted.
  auto tree =
      com::ParseRegistryText(header + "\r\n; note\r\n[HKEY_CURRENT_USER\\k]\r\n@=\"v\"\r\n", "reg");
  EXPECT_EQ(tree.OpenKey(RootKey::CurrentUser, "k")->ReadString(""), "v");
}

// The explicit path wins, then the environment variable, then XDG_CONFIG_HOME/pelmora/registry,
// and finally HOME/.config/pelmora/registry; an empty variable counts as unset.
TEST(RegistryFile, PathComesFromTheFlagThenTheEnvironmentThenTheConfigFolder) {
  const struct {
    std::optional<std::string> given, variable, xdg, home;
    std::string expected;
  } cases[] = {
      {"/f/reg", "/env/reg", "/xdg", "/home/u", "/f/reg"},
      {std::nullopt, "/env/reg", "/xdg", "/home/u", "/env/reg"},
      {std::nullopt, "", "/xdg", "/home/u", "/xdg/pelmora/registry"},
      {std::nullopt, std::nullopt, std::nullopt, "/home/u", "/home/u/.config/pelmora/registry"},
      {std::nullopt, std::nullopt, "", "/home/u", "/home/u/.config/pelmora/registry"},
  };
  for (const auto& c : cases) {
    // Each ScopedEnv sets its variable for one case, and a nullopt value leaves it without a
    // value.
    ScopedEnv variable(com::kRegistryEnvironment, c.variable);
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    std::optional<fs::path> given;
    if (c.given) given = *c.given;
    EXPECT_EQ(com::RegistryPath(given), fs::path(c.expected));
  }
}

TEST(RegistryFile, ChangesLandOnlyOnCommitAndReplaceTheWholeFile) {
  TempDir dir;
  const fs::path file = dir.path() / "new folder" / "registry";
  // A file that doesn't exist yet loads as an empty tree.
  EXPECT_FALSE(com::LoadRegistry(file).Root(RootKey::ClassesRoot).HasSubkeys());
  {
    // The commit also creates the missing "new folder" directory.
    com::RegistryTransaction change(file);
    change.tree().CreateKey(RootKey::ClassesRoot, "Kept").SetString("", "yes");
    change.Commit();
  }
  {
    // This transaction ends without a commit, so Dropped must never reach the file.
    com::RegistryTransaction change(file);
    change.tree().CreateKey(RootKey::ClassesRoot, "Dropped");
  }
  com::RegistryTree tree = com::LoadRegistry(file);
  EXPECT_EQ(tree.OpenKey(RootKey::ClassesRoot, "Kept")->ReadString(""), "yes");
  EXPECT_EQ(tree.OpenKey(RootKey::ClassesRoot, "Dropped"), nullptr);
  // No temporary file is left beside the registry.
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    // Only the registry file and a file ending in .lock may be left in the folder.
    EXPECT_TRUE(entry.path() == file || entry.path().extension() == ".lock") << entry.path();
  }
}

TEST(RegistryFile, ReportsFilesItCannotUse) {
  TempDir dir;
  const fs::path notADirectory = dir.path() / "plain";
  std::ofstream(notADirectory) << "x";
  // The parent path is a plain file, so the transaction can't be opened.
  EXPECT_THROW(com::RegistryTransaction(notADirectory / "registry"), com::Exception);
  std::ofstream(dir.path() / "broken") << "not a registry\n";
  // A file whose content is not registry text fails both when loaded and when a transaction is
  // opened on it.
  EXPECT_THROW(com::LoadRegistry(dir.path() / "broken"), com::Exception);
  EXPECT_THROW(com::RegistryTransaction(dir.path() / "broken"), com::Exception);
}

// Parent and child each commit 40 separate transactions to the same file; if a commit ever wrote
// back a tree read before the other process's commit, keys would be lost and a count below 40
// would show it.
TEST(RegistryFile, ConcurrentWritersFromTwoProcessesKeepEveryChange) {
  TempDir dir;
  const fs::path file = dir.path() / "registry";
  constexpr int kChanges = 40;
  auto writeKeys = [&](const char* owner) {
    for (int i = 0; i < kChanges; ++i) {
      com::RegistryTransaction change(file);
      change.tree()
          .CreateKey(RootKey::CurrentUser, std::string(owner) + "\\" + std::to_string(i))
          .SetDword("", static_cast<std::uint32_t>(i));
      change.Commit();
    }
  };
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child calls _exit, so it neither returns into the test framework nor runs its exit
  // handlers; an exception becomes exit code 1, which the parent checks.
  if (child == 0) {
    try {
      writeKeys("child");
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  writeKeys("parent");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The child must have exited normally with code 0, that is, without an exception.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  com::RegistryTree tree = com::LoadRegistry(file);
  for (const char* owner : {"parent", "child"}) {
    const com::RegistryKey* key = tree.OpenKey(RootKey::CurrentUser, owner);
    ASSERT_NE(key, nullptr) << owner;
    EXPECT_EQ(key->Subkeys().size(), static_cast<std::size_t>(kChanges)) << owner;
  }
}
