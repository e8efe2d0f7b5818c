// Other programs' password exports read into logins: the CSV reader, the
// sites' origins, and each format's sample export (written from the columns
// each program documents for its export).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "manager/CsvReader.h"
#include "manager/LoginExports.h"

namespace pelmora::testing {
namespace {

using manager::TCsvReader;
using manager::TLoginSource;

std::string ReadSample(const std::string& name) {
  std::ifstream in(std::filesystem::path(PELMORA_TEST_DATA) / "logins" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CsvReaderTest, ReadsQuotesCommasLineBreaksAndTheByteOrderMark) {
  TCsvReader reader(
      "\xEF\xBB\xBF"
      "a,b,c\r\n"
      "\"x,1\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\n"
      "\n"
      ",,\n"
      "last,\"\",end");
  std::vector<manager::TCsvRecord> records;
  while (auto record = reader.Next()) records.push_back(*record);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].Fields, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(records[0].Line, 1u);
  EXPECT_EQ(records[1].Fields, (std::vector<std::string>{"x,1", "say \"hi\"", "two\r\nlines"}));
  EXPECT_EQ(records[1].Line, 2u);
  EXPECT_EQ(records[2].Fields, (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(records[2].Line, 5u);  // after the record of two lines and an empty line
  EXPECT_EQ(records[3].Fields, (std::vector<std::string>{"last", "", "end"}));
  for (const auto& record : records) EXPECT_TRUE(record.Problem.empty());
}

TEST(CsvReaderTest, ReportsBrokenQuotingAndGoesOn) {
  TCsvReader reader("\"a\"b,c\nok,1\n\"open,2\nnever closed");
  auto first = reader.Next();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Problem, "text follows a closing quote");
  auto second = reader.Next();
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->Problem.empty());
  EXPECT_EQ(second->Line, 2u);
  auto third = reader.Next();
  ASSERT_TRUE(third);
  EXPECT_EQ(third->Line, 3u);
  EXPECT_EQ(third->Problem, "a quoted field is not closed");
  EXPECT_FALSE(reader.Next());
}

TEST(LoginOriginTest, KeepsSchemeHostAndPortOnly) {
  struct Case {
    const char* address;
    std::optional<std::string> origin;
  };
  for (const auto& c : std::vector<Case>{
           {"https://Example.COM/login?next=/", "https://example.com"},
           {"https://www.example.com", "https://www.example.com"},
           {"http://example.com:80/", "http://example.com"},
           {"https://example.com:443", "https://example.com"},
           {"https://example.com:8443/x", "https://example.com:8443"},
           {"http://user:secret@intranet.example:8080/", "http://intranet.example:8080"},
           {"forum.example.net/login.php", "https://forum.example.net"},
           {"  https://spaced.example/  ", "https://spaced.example"},
           {"http://192.168.1.1", "http://192.168.1.1"},
           {"https://[::1]:8443/", "https://[::1]:8443"},
           {"android://hash@com.example.app/", std::nullopt},
           {"ftp://files.example/", std::nullopt},
           {"mailto:ann", std::nullopt},
           {"https://example.com:port/", std::nullopt},
           {"", std::nullopt},
       }) {
    EXPECT_EQ(manager::LoginOrigin(c.address), c.origin) << c.address;
  }
}

struct ExpectedLogin {
  std::string origin, user, password, note, where;
};

void ExpectLogins(const manager::TLoginExport& read, const std::vector<ExpectedLogin>& expected) {
  ASSERT_EQ(read.Logins.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read.Logins[i].Origin, expected[i].origin);
    EXPECT_EQ(read.Logins[i].User, expected[i].user);
    EXPECT_EQ(read.Logins[i].Password, expected[i].password);
    EXPECT_EQ(read.Logins[i].Note, expected[i].note);
    EXPECT_EQ(read.Logins[i].Where, expected[i].where);
  }
}

std::vector<std::string> ProblemPlaces(const manager::TLoginExport& read) {
  std::vector<std::string> places;
  for (const auto& problem : read.Problems) places.push_back(problem.Where + ": " + problem.Reason);
  return places;
}

TEST(LoginExportTest, ReadsEachProgramsExport) {
  struct Case {
    TLoginSource source;
    const char* file;
    std::vector<ExpectedLogin> logins;
    std::vector<std::string> problems;
    std::size_t skipped = 0;  // entries that are no logins
  };
  const std::vector<Case> cases = {
      {TLoginSource::Chromium, "chromium.csv",
       {{"https://example.com", "ann@example.com", "pa,ss \"one\"", "first note", "line 2"},
        {"https://shop.example:8443", "ann", "shop-secret-2", "two\r\nline note", "line 3"},
        {"https://example.com", "ann@example.com", "pa-ss-newer", "second note", "line 8"}},
       {"line 5: has no web address (http or https)", "line 6: has 3 fields where the header has 5",
        "line 7: has no password"}},
      {TLoginSource::Firefox, "firefox.csv",
       {{"https://www.mozilla-example.org", "fox", "fox-secret-1", "", "line 2"},
        {"http://intranet.example:8080", "", "intranet-secret-2", "", "line 3"},
        {"https://www.mozilla-example.org", "fox", "fox-secret-1", "", "line 4"}},
       {}},
      // Several addresses of one entry, and a secure note left out.
      {TLoginSource::Bitwarden, "bitwarden.csv",
       {{"https://mail.example.com", "bob@example.com", "warden-secret-1", "work mail, the old one", "line 2"},
        {"https://webmail.example.com", "bob@example.com", "warden-secret-1", "work mail, the old one", "line 2"},
        {"http://192.168.1.1", "admin", "router-secret-2", "", "line 4"}},
       {"line 5: has no web address (http or https)"},
       1},
      // A note and a card left out.
      {TLoginSource::Bitwarden, "bitwarden.json",
       {{"https://mail.example.com", "bob@example.com", "warden-json-1", "json note", "item 1"}},
       {"item 4: has no web address (http or https)"},
       2},
      {TLoginSource::KeePassXC, "keepassxc.csv",
       {{"https://forum.example.net", "eve", "keepass-secret-1", "has a \"quoted\" note", "line 2"},
        {"https://www.bank.example", "eve.b", "keepass-secret-2", "", "line 3"}},
       {"line 4: a quoted field is not closed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto read = manager::ReadLoginExport(c.source, ReadSample(c.file));
    ExpectLogins(read, c.logins);
    EXPECT_EQ(ProblemPlaces(read), c.problems);
    EXPECT_EQ(read.Skipped, c.skipped);
  }
}

TEST(LoginExportTest, RefusesFilesThatAreNoSuchExport) {
  struct Case {
    TLoginSource source;
    std::string text;
    std::string message;
  };
  for (const auto& c : std::vector<Case>{
           {TLoginSource::Chromium, "", "has no header line"},
           {TLoginSource::Chromium, "name,address,login\n", "its header has no column \"url\""},
           {TLoginSource::Firefox, "\"hostname\",\"user\"\n", "the file is not a Firefox password export"},
           {TLoginSource::KeePassXC, ReadSample("bitwarden.csv"), "its header has no column \"url\""},
           {TLoginSource::Bitwarden, "{\"encrypted\": true, \"data\": \"...\"}", "the Bitwarden export is encrypted"},
           {TLoginSource::Bitwarden, "{\"folders\": []}", "has no list of items"},
           {TLoginSource::Bitwarden, "{not json", "it is not JSON"},
       }) {
    try {
      manager::ReadLoginExport(c.source, c.text);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace pelmora::testing
