// The `scan` and `links` commands on a page with frames, an inline frame,
// several forms and every kind of field.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace {

struct TRun {
  int status = 0;
  std::string output;
};

TRun RunPelmora(const std::string& arguments) {
  std::string command =
      std::string(PELMORA_BINARY_DIR) + "/src/host/pelmora " + arguments + " 2>&1";
  TRun run;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer;
  while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
    run.output.append(buffer.data(), n);
  run.status = pclose(pipe);
  return run;
}

const std::string kFrames = std::string(PELMORA_TEST_DATA) + "/frames/index.html";

TEST(ScanCommand, ListsTheFormsOfEveryFrameWithTheirFields) {
  TRun run = RunPelmora("scan --json " + kFrames);
  ASSERT_EQ(run.status, 0) << run.output;
  auto forms = nlohmann::json::parse(run.output)["forms"];
  ASSERT_EQ(forms.size(), 4u);
  std::string base = "file://" + std::string(PELMORA_TEST_DATA) + "/frames/";
  EXPECT_EQ(forms[0]["formId"], 1);
  EXPECT_EQ(forms[0]["documentUrl"], base + "left.html");
  EXPECT_EQ(forms[0]["action"], base + "login");
  EXPECT_EQ(forms[0]["method"], "post");
  EXPECT_EQ(forms[0]["fields"][0], (nlohmann::json{{"position", -1},
                                                   {"name", "token"},
                                                   {"tag", "input"},
                                                   {"fieldType", "hidden"},
                                                   {"profileField", ""},
                                                   {"value", "t1"}}));
  EXPECT_EQ(forms[0]["fields"][3]["value"], "true");
  EXPECT_EQ(forms[0]["fields"][4]["position"], 3);
  EXPECT_EQ(forms[1]["action"], base + "search");  // the inline frame of the first frame
  EXPECT_EQ(forms[1]["method"], "get");
  EXPECT_EQ(forms[2]["action"], "file:///save");
  auto fields = forms[2]["fields"];
  EXPECT_EQ(fields[0]["value"], "false");
  EXPECT_EQ(fields[1]["value"], "true");
  EXPECT_EQ(fields[2]["value"], "Choose");
  EXPECT_EQ(fields[3]["value"], "English,\"fr fr\"");
  EXPECT_EQ(fields[4]["tag"], "textarea");
  EXPECT_EQ(forms[3]["formId"], 4);
}

TEST(ScanCommand, ScanningTwiceGivesTheSameOutput) {
  TRun first = RunPelmora("scan " + kFrames);
  TRun second = RunPelmora("scan " + kFrames);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.output, second.output);
  EXPECT_NE(first.output.find("form 4"), std::string::npos);
}

TEST(LinksCommand, ListsAnchorsThenAreasThenTheFramesLinks) {
  TRun run = RunPelmora("links --json " + kFrames);
  ASSERT_EQ(run.status, 0) << run.output;
  auto links = nlohmann::json::parse(run.output)["links"];
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0]["text"], "Right");
  EXPECT_EQ(links[1]["tag"], "area");
  EXPECT_EQ(links[1]["text"], "Help");
}

TEST(PageCommands, APageThatCannotBeLoadedIsOneLineAndAFailure) {
  for (const char* arguments :
       {"scan /nonexistent/page.html", "links file:///nonexistent/page.html"}) {
    TRun run = RunPelmora(arguments);
    EXPECT_NE(run.status, 0) << arguments;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  }
}

}  // namespace
