// The `scan` and `links` commands on a page with frames, an inline frame,
// several forms and every kind of field.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "host/RunProgram.h"

namespace {

using pelmora::test::RunPelmora;
using pelmora::test::RunResult;

const std::string kFrames = std::string(PELMORA_TEST_DATA) + "/frames/index.html";

// The four forms come in document order across the frames, the first frame's inline frame
// included, so formId runs from 1 to 4 and form 1's action "login" resolves against left.html's
// own file URL.
TEST(ScanCommand, ListsTheFormsOfEveryFrameWithTheirFields) {
  RunResult run = RunPelmora({"scan", "--json", kFrames});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  auto forms = nlohmann::json::parse(run.out)["forms"];
  ASSERT_EQ(forms.size(), 4u);
  std::string base = "file://" + std::string(PELMORA_TEST_DATA) + "/frames/";
  EXPECT_EQ(forms[0]["formId"], 1);
  EXPECT_EQ(forms[0]["documentUrl"], base + "left.html");
  EXPECT_EQ(forms[0]["action"], base + "login");
  EXPECT_EQ(forms[0]["method"], "post");
  // The hidden token carries position -1 while the fifth field has position 3, so a position is
  // not the field's index in the list.
  EXPECT_EQ(forms[0]["fields"][0], (nlohmann::json{{"position", -1},
                                                   {"name", "token"},
                                                   {"tag", "input"},
                                                   {"fieldType", "hidden"},
                                                   {"profileField", ""},
                                                   {"value", "t1"}}));
  // Check boxes are reported by state as the strings "true" or "false", not by their value
  // attribute.
  EXPECT_EQ(forms[0]["fields"][3]["value"], "true");
  EXPECT_EQ(forms[0]["fields"][4]["position"], 3);
  EXPECT_EQ(forms[1]["action"], base + "search");  // the inline frame of the first frame
  EXPECT_EQ(forms[1]["method"], "get");
  EXPECT_EQ(forms[2]["action"], "file:///save");
  auto fields = forms[2]["fields"];
  EXPECT_EQ(fields[0]["value"], "false");
  EXPECT_EQ(fields[1]["value"], "true");
  EXPECT_EQ(fields[2]["value"], "Choose");
  // A multiple select lists its chosen options joined by commas, and an option holding a space is
  // quoted.
  EXPECT_EQ(fields[3]["value"], "English,\"fr fr\"");
  EXPECT_EQ(fields[4]["tag"], "textarea");
  EXPECT_EQ(forms[3]["formId"], 4);
}

TEST(ScanCommand, ExplainsWhatAProfileFillReadsOfEachField) {
  RunResult run = RunPelmora({"scan", "--json", "--explain", kFrames});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  auto fill = nlohmann::json::parse(run.out)["forms"][0]["profileFill"];
  // Hidden inputs, check boxes and buttons are not looked at.
  ASSERT_EQ(fill.size(), 2u) << fill.dump();
  EXPECT_EQ(fill[0]["name"], "user");
  EXPECT_EQ(fill[0]["takes"], "User name");
  // The "why" text names the attribute and its value that led to the guessed profile field.
  EXPECT_NE(fill[0]["why"].get<std::string>().find("name \"user\" user name"), std::string::npos)
      << fill[0]["why"];
  EXPECT_EQ(fill[1]["name"], "pass");
  EXPECT_EQ(fill[1]["takes"], "Password");
  // Without --json the same explanation prints as an indented "profile fill" block under its form.
  RunResult text = RunPelmora({"scan", "--explain", kFrames});
  EXPECT_NE(
      text.out.find("  profile fill:\n    input/text name=\"user\" takes \"User name\": user name"),
      std::string::npos)
      << text.out;
}

// Identical output from two runs shows the text output depends only on the page.
TEST(ScanCommand, ScanningTwiceGivesTheSameOutput) {
  RunResult first = RunPelmora({"scan", kFrames});
  RunResult second = RunPelmora({"scan", kFrames});
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.out, second.out);
  EXPECT_NE(first.out.find("form 4"), std::string::npos);
}

// Only two links come back: the anchor's text, then the area's alt text.
TEST(LinksCommand, ListsAnchorsThenAreasThenTheFramesLinks) {
  RunResult run = RunPelmora({"links", "--json", kFrames});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  auto links = nlohmann::json::parse(run.out)["links"];
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0]["text"], "Right");
  EXPECT_EQ(links[1]["tag"], "area");
  EXPECT_EQ(links[1]["text"], "Help");
}

TEST(PageCommands, APageThatCannotBeLoadedIsOneLineAndAFailure) {
  // A bare path and a file: URL both fail: a nonzero exit, nothing on stdout and exactly one line
  // on stderr.
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"scan", "/nonexistent/page.html"}, {"links", "file:///nonexistent/page.html"}}) {
    RunResult run = RunPelmora(arguments);
    EXPECT_NE(run.exitCode, 0) << arguments[0];
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

// The page refreshes to missing.html; the failed load leaves the original document, whose own URL
// is still reported, and is warned of on stderr while the exit stays 0.
TEST(ScanCommand, ARefreshThatFailsLeavesThePageToScanAndIsWarnedOf) {
  const std::string page = std::string(PELMORA_TEST_DATA) + "/refresh/index.html";
  RunResult run = RunPelmora({"scan", "--json", page});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  auto forms = nlohmann::json::parse(run.out)["forms"];
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0]["documentUrl"], "file://" + page);
  EXPECT_NE(run.err.find("pelmora: warning: cannot load"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("missing.html"), std::string::npos) << run.err;
}

}  // namespace
