/*
 * Tests for the vault, which holds values encrypted under a password, and for the import, export
 * and other commands built on it. Each test builds its own TManagerFixture, which provides the
 * vault path, the password file and a way to run the command-line program and capture its exit
 * code, stdout and stderr. The first two tests call TVault and the SQLite database directly. The
 * other two go through fixture.Run, then check the raw vault file bytes, the exported JSON and the
 * text of each error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "ManagerFixture.h"
#include "manager/Vault.h"
#include "manager/VaultSchema.h"

namespace pelmora::testing {
namespace {

// A vault opened from disk starts locked, so sealing is refused until Unlock succeeds, and a wrong
// password leaves it locked.
TEST(Vault, SealedValuesNeedTheRightKey) {
  TManagerFixture fixture;
  auto vault = manager::TVault::Open(fixture.vaultPath());
  EXPECT_FALSE(vault->Unlocked());
  EXPECT_THROW(vault->SealText("x", "label"), manager::VaultLocked);
  EXPECT_FALSE(vault->Unlock("wrong"));
  EXPECT_FALSE(vault->Unlocked());
  ASSERT_TRUE(vault->Unlock(kPassword));
  // The label is bound to the sealed blob, so opening it under a different label fails even with
  // the right key.
  manager::Blob sealed = vault->SealText("secret value", "a.label");
  EXPECT_EQ(vault->OpenText(sealed, "a.label"), "secret value");
  EXPECT_THROW(vault->OpenText(sealed, "another.label"), std::exception);  // moved to another column
  // Flipping one bit of the last byte must make OpenText throw rather than return altered
  // plaintext.
  sealed.back() ^= 1;
  EXPECT_THROW(vault->OpenText(sealed, "a.label"), std::exception);  // altered
  // After Lock, even a blob sealed in this session can't be opened.
  vault->Lock();
  EXPECT_THROW(vault->OpenText(sealed, "a.label"), manager::VaultLocked);
  // Create refuses a path that already holds a vault, whatever password and KDF cost are given.
  EXPECT_THROW(manager::TVault::Create(fixture.vaultPath(), "other", manager::KdfCost::Minimum()), std::exception);
}

TEST(Vault, OldSchemasAreMigratedAndNewerOnesRefused) {
  TManagerFixture fixture;
  {
    // Drops the tables and the index that later schema versions add and sets user_version back to
    // 1, so the next Open sees a version-1 database.
    manager::TDatabase db(fixture.vaultPath(), false);
    db.Exec("DROP TABLE shared_items; DROP TABLE manager_requests; DROP TABLE collected_values;"
            "DROP INDEX records_by_kind;"
            "PRAGMA user_version=1");
  }
  auto vault = manager::TVault::Open(fixture.vaultPath());
  // The migration must have recreated manager_requests, or preparing this query would fail.
  auto s = vault->db().Prepare("SELECT COUNT(*) FROM manager_requests");
  EXPECT_TRUE(s.Step());
  auto v = vault->db().Prepare("PRAGMA user_version");
  ASSERT_TRUE(v.Step());
  EXPECT_EQ(v.Int(0), manager::CurrentSchemaVersion());
  // Closes the migrated vault before the file is opened again to change its version.
  vault.reset();
  {
    manager::TDatabase db(fixture.vaultPath(), false);
    // A schema version newer than this build knows must make Open fail with SqliteError instead of
    // being used.
    db.Exec("PRAGMA user_version=99");
  }
  EXPECT_THROW(manager::TVault::Open(fixture.vaultPath()), manager::SqliteError);
}

// Every string in secrets is chosen so that it can't appear in the vault file by chance, which
// lets the byte search below prove it was stored encrypted.
TEST(VaultExchange, ImportedValuesAreNeverStoredInTheClear) {
  TManagerFixture fixture;
  const std::vector<std::string> secrets = {"Tr0ub4dor&3-unique-password", "annika.unique@example.org",
                                            "Unique Street 4711", "https://unique.example/secret-url",
                                            "unique mail body text"};
  nlohmann::json doc = {
      {"format", "pelmora-vault"},
      {"version", 1},
      {"profiles",
       {{{"name", "Private"},
         {"active", true},
         {"values", {{"Password", {secrets[0]}}, {"E-mail", {secrets[1]}}, {"Address line 1", {secrets[2]}}}}}}},
      {"records",
       {{{"kind", "mail"}, {"key", "https://unique.example"}, {"name", "Mail"}, {"url", secrets[3]},
         // the three strings of a mail card, base64 of their stream
         {"data", ""}, {"note", secrets[4]}, {"defaults", {"*"}}}}},
      {"settings", {{"language", "de"}}},
      {"lexicon", {{"delimiters", ",;"}, {"stopWords", {"the"}},
                   {"substitutions", {{{"phrase", "colour"}, {"words", {"color", "hue"}}}}}}}};
  // The mail record's data field is set after the document is built, replacing the empty
  // placeholder in the initializer.
  doc["records"][0]["data"] = "AgAAAGEAYgACAAAAYwBkAAIAAABlAGYA";
  fixture.WriteFile("import.json", doc.dump());
  auto imported = fixture.Run({"import", fixture.dir() + "/import.json", "--password-file", fixture.passwordFile()});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;

  std::string stored = fixture.VaultFileBytes();
  // Scans the whole vault file for each secret in plain text; any hit reports the secret that
  // leaked.
  for (const auto& secret : secrets) EXPECT_EQ(stored.find(secret), std::string::npos) << secret;

  auto exported = fixture.Run({"export", "-", "--password-file", fixture.passwordFile()});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  auto back = nlohmann::json::parse(exported.out);
  // The export lists another profile first, so the imported one is expected at index 1.
  EXPECT_EQ(back["profiles"][1]["name"], "Private");
  EXPECT_EQ(back["profiles"][1]["values"]["Password"][0], secrets[0]);
  EXPECT_EQ(back["profiles"][1]["active"], true);
  EXPECT_EQ(back["records"][0]["note"], secrets[4]);
  EXPECT_EQ(back["records"][0]["defaults"][0], "*");
  EXPECT_EQ(back["settings"]["language"], "de");
  EXPECT_EQ(back["lexicon"]["stopWords"], nlohmann::json({"the"}));
  EXPECT_EQ(back["lexicon"]["substitutions"][0]["phrase"], "colour");
  EXPECT_EQ(back["lexicon"]["substitutions"][0]["words"], nlohmann::json({"color", "hue"}));
  // The vault file must grant no permission bits to its group.
  EXPECT_EQ(std::filesystem::status(fixture.vaultPath()).permissions() & std::filesystem::perms::group_all,
            std::filesystem::perms::none);
}

// Each command must fail with a nonzero exit code and report its error on stderr as exactly one
// line.
TEST(VaultExchange, CommandsFailWithOneLine) {
  TManagerFixture fixture;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // A record whose kind the importer doesn't know, used for the "unknown record kind" case.
  fixture.WriteFile("bad.json", "{\"format\": \"pelmora-vault\", \"records\": [{\"kind\": \"fax\"}]}");
  // A password file whose content is not the vault password.
  fixture.WriteFile("wrong", "not the password\n");
  for (const auto& c : std::vector<Case>{
           {{"import", fixture.dir() + "/missing.json", "--password-file", fixture.passwordFile()}, "cannot open"},
           {{"import", fixture.dir() + "/bad.json", "--password-file", fixture.passwordFile()}, "unknown record kind"},
           {{"export", "-", "--password-file", fixture.dir() + "/wrong"}, "Wrong password"},
           {{"export", "-"}, "no password given"},
           {{"init", "--password-file", fixture.passwordFile()}, "already exists"},
           {{"profile", "select", "Nobody"}, "no profile"},
           {{"setting", "set", "colour", "red"}, "unknown setting"},
       }) {
    auto result = fixture.Run(c.args);
    EXPECT_NE(result.exitCode, 0) << c.args[0];
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // Counting newlines checks that stderr holds a single line and no extra trace or usage text.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

}  // namespace
}  // namespace pelmora::testing
