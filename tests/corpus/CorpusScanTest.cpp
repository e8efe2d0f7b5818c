// Every saved real-world page loads and scans, and a second scan keeps the
// numbers of the first. Runs where the shared corpus exists.
#include <gtest/gtest.h>

#include <filesystem>

#include "bho/FormFields.h"
#include "bho/FormScan.h"
#include "bho/Hyperlinks.h"
#include "engines/native/PageFetcher.h"
#include "support/PageFixture.h"

namespace pelmora {
namespace {

// Every regular file under the corpus's "pages", sorted; a missing folder gives an empty list and
// the test skips.
std::vector<std::filesystem::path> CorpusPages() {
  std::vector<std::filesystem::path> pages;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(PELMORA_CORPUS) / "pages", error))
    if (entry.is_regular_file()) pages.push_back(entry.path());
  std::sort(pages.begin(), pages.end());
  return pages;
}

// Returns the ids the scan gave each form in order and adds each form's field count to fieldCount;
// nextFormId carries over between calls.
std::vector<std::int32_t> ScanIds(const com::ComPtr<dom::IWebBrowser2>& browser,
                                  std::int32_t& nextFormId, std::size_t& fieldCount) {
  std::vector<std::int32_t> ids;
  bho::ScanForms(browser, nextFormId, [&](const bho::TScannedForm& form) {
    ids.push_back(form.FormId);
    std::vector<TTransitField> fields;
    bho::ReadFormFields(form.Form, nullptr, fields);
    fieldCount += fields.size();
  });
  return ids;
}

TEST(Corpus, EveryPageLoadsAndScansTheSameTwice) {
  auto pages = CorpusPages();
  if (pages.empty()) GTEST_SKIP() << "no corpus at " << PELMORA_CORPUS;
  std::size_t forms = 0, fields = 0, links = 0;
  for (const auto& path : pages) {
    SCOPED_TRACE(path.filename().string());
    testing::TPageFixture page;
    page.Load(com::ToUtf8(native::FileUrlFromPath(path.string())));
    ASSERT_TRUE(page.Document());
    std::int32_t nextFormId = 1;
    // Both scans share one counter, so equal id lists mean the second scan gives the forms the ids
    // of the first rather than drawing fresh ones; fields grows during both scans, so each page's
    // fields are counted twice.
    auto first = ScanIds(page.browser, nextFormId, fields);
    auto second = ScanIds(page.browser, nextFormId, fields);
    EXPECT_EQ(first, second);
    forms += first.size();
    bho::THyperlinks found;
    bho::CollectHyperlinks(page.Document(), found);
    links += found.size();
  }
  // More forms than half the number of pages must be found.
  EXPECT_GT(forms, pages.size() / 2);  // the corpus is made of pages with forms
  EXPECT_GT(fields, forms);
  // The totals go into the test report as properties.
  RecordProperty("forms", static_cast<int>(forms));
  RecordProperty("links", static_cast<int>(links));
}

}  // namespace
}  // namespace pelmora
