// `pelmora fill` on a page with a login form that matches a stored card and
// a search form that takes same-named stored fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "host/RunProgram.h"

namespace {

using pelmora::test::RunPelmora;
using pelmora::test::RunResult;

// Ends in a slash so file names are appended straight on; the expected submit url is built from it
// as well.
const std::string kData = std::string(PELMORA_TEST_DATA) + "/fill/";

TEST(FillCommand, FillsEachFormFromItsCardOrFromStoredFieldsAndSubmitsTheActiveOne) {
  // The same page and set are run twice, first masked and then with --reveal, so the runs differ
  // only in how the password shows.
  RunResult run = RunPelmora(
      {"fill", kData + "two-forms.html", "--set", kData + "set.json", "--submit", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  auto report = nlohmann::json::parse(run.out);
  auto login = report["forms"][0];
  EXPECT_EQ(login["matchScore"], 100);
  EXPECT_EQ(login["filledCompletely"], true);
  EXPECT_EQ(login["fields"][0]["value"], "ann");
  EXPECT_EQ(login["fields"][0]["profileField"], "Login");
  EXPECT_EQ(login["fields"][1]["value"], "**");  // a password is printed masked
  auto search = report["forms"][1];
  EXPECT_EQ(search["matchScore"], 0);  // the stored card's method differs
  EXPECT_EQ(search["fields"][0]["value"], "jazz");
  EXPECT_EQ(search["fields"][1]["value"], "Music");
  auto submit = report["submit"];
  EXPECT_EQ(submit["formId"], 1);
  EXPECT_EQ(submit["method"], "POST");
  EXPECT_EQ(submit["url"], "file://" + kData + "login");
  // The body lists the login form's fields in order, with the password masked just as its printed
  // value is.
  EXPECT_EQ(submit["body"], "user=ann&pass=**&token=t1&go=Go");

  run = RunPelmora({"fill", kData + "two-forms.html", "--set", kData + "set.json", "--submit",
                    "--json", "--reveal"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  report = nlohmann::json::parse(run.out);
  // With --reveal the stored password appears as it is, both in the field and in the submitted
  // body.
  EXPECT_EQ(report["forms"][0]["fields"][1]["value"], "pw");
  EXPECT_EQ(report["submit"]["body"], "user=ann&pass=pw&token=t1&go=Go");
}

TEST(FillCommand, AnIncompletelyFilledFormIsNotSubmitted) {
  // The search form's card, stored when the list held an option it has no more.
  std::string set = R"({"cards":[{"url":"file:///search","method":"get","active":true,"fields":[
      {"position":0,"name":"q","tag":"input","fieldType":"search","value":"jazz"},
      {"position":1,"name":"cat","tag":"select","fieldType":"","value":"Games"}]}]})";
  // Passing "-" as the set reads it from standard input, which gets the JSON string above.
  RunResult run = RunPelmora({"fill", kData + "two-forms.html", "--set", "-", "--submit"}, set);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The card's "Games" option is not on the page's list, so the form is only partly filled and not
  // submitted, yet the run still exits 0.
  EXPECT_NE(run.out.find("filled completely: no"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("not submitted: There are not all fields in the form properly filled!"),
            std::string::npos)
      << run.out;
}

TEST(FillCommand, BadInputEndsWithOneLineAndAFailureStatus) {
  // Only a non-zero status is asserted here, while the set whose fields is a number must exit with
  // exactly 2.
  RunResult missingPage = RunPelmora({"fill", "/nonexistent/page.html", "--set", kData + "set.json"});
  EXPECT_NE(missingPage.exitCode, 0);
  RunResult badSet =
      RunPelmora({"fill", kData + "two-forms.html", "--set", "-"}, R"({"cards":[{"fields":7}]})");
  EXPECT_EQ(badSet.exitCode, 2);
  for (const RunResult* run : {&missingPage, &badSet}) {
    // Each failure prints exactly one line on standard error.
    EXPECT_EQ(std::count(run->err.begin(), run->err.end(), '\n'), 1) << run->err;
  }
}

}  // namespace
