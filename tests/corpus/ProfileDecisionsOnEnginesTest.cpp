// What a profile fill reads of each field (ProfileCandidates.h) is the same
// on every engine: a sample of annotated corpus pages whose forms are told
// by labels, lists and names, read on the embedded browser, Chromium and
// Firefox.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "bho/FormScan.h"
#include "bho/ProfileCandidates.h"
#include "engines/native/PageFetcher.h"
#include "support/EnginePage.h"

namespace pelmora::testing {
namespace {

constexpr const char* kSample[] = {
    "formasaurus__www.lexipol.com-0.html",           // labels before fields named input_N
    "formasaurus__www.escmid.org-1.html",            // labels, birth date lists, countries
    "formasaurus__dnoticias.pt-2.html",              // Portuguese
    "formasaurus__www.notebooksbilliger.de-3.html",  // German
};

// One line a field: name, kind and what it takes, form by form.
std::string Decisions(host::EngineKind kind, const std::filesystem::path& path) {
  TEnginePage page(kind);
  page.Load(com::ToUtf8(native::FileUrlFromPath(path.string())));
  std::ostringstream out;
  std::int32_t nextFormId = 1;
  bho::ScanForms(page.browser, nextFormId, [&](const bho::TScannedForm& form) {
    out << "form " << form.FormId << "\n";
    for (const auto& candidate : bho::ProfileCandidates(form.Form))
      out << "  " << com::ToUtf8(candidate.Field.Name) << ": "
          << bho::KindName(candidate.Verdict.kind) << " " << candidate.Verdict.why << "\n";
  });
  return out.str();
}

TEST(ProfileDecisionsOnEngines, AreTheSameOnEveryEngine) {
  const std::filesystem::path pages = std::filesystem::path(PELMORA_CORPUS) / "pages";
  if (!std::filesystem::exists(pages / kSample[0]))
    GTEST_SKIP() << "no corpus at " << PELMORA_CORPUS;
  for (const char* name : kSample) {
    std::string native = Decisions(host::EngineKind::Native, pages / name);
    for (auto kind : {host::EngineKind::Chromium, host::EngineKind::Firefox}) {
      if (!EngineSkipReason(kind).empty()) continue;
      EXPECT_EQ(Decisions(kind, pages / name), native) << name << " on " << host::EngineName(kind);
    }
  }
}

}  // namespace
}  // namespace pelmora::testing
