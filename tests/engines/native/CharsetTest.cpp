// How the embedded browser decodes pages: encoding labels as browsers read
// them, the decoders, and where the encoding comes from (byte order mark,
// the server's charset, a META declaration, the default), for pages from
// memory and from files alike.
#include <gtest/gtest.h>

#include <fstream>

#include "engines/native/Charset.h"
#include "engines/native/EncodingLabels.h"
#include "engines/native/MetaPrescan.h"
#include "support/PageFixture.h"
#include "support/TempDir.h"

namespace pelmora::native {
namespace {

TEST(Charset, DecodesEachLabelAsBrowsersDo) {
  struct Case {
    std::string label;
    std::string bytes;
    std::string utf8;
    std::string encoding;
  } cases[] = {
      // The C1 range of ISO-8859 encodings holds the C1 controls.
      {"ISO-8859-2", "\x80\x9F\xA1\xB1", "\u0080\u009F\u0104\u0105", "iso-8859-2"},
      {"latin2", "\xA3", "\u0141", "iso-8859-2"},
      {"csisolatin2", "\xA3", "\u0141", "iso-8859-2"},
      // Latin-1 and ASCII labels mean windows-1252.
      {"iso-8859-1", "\x80\xE9", "\u20AC\u00E9", "windows-1252"},
      {"ascii", "\x93hi\x94", "\u201Chi\u201D", "windows-1252"},
      {" Latin1\t", "\x85", "\u2026", "windows-1252"},
      {"windows-1252", "\x81\x8D\x9D", "\u0081\u008D\u009D", "windows-1252"},
      {"iso-8859-9", "\xFD", "\u0131", "windows-1254"},
      {"iso-8859-3", "\xA5", "\uFFFD", "iso-8859-3"},
      {"iso-8859-16", "\xA4\xAA", "\u20AC\u0218", "iso-8859-16"},
      {"koi8-u", "\xAE\xC1", "\u045E\u0430", "koi8-u"},
      {"tis-620", "\xA1\xDB", "\u0E01\uFFFD", "windows-874"},
      {"gb2312", "\xC4\xE3", "\u4F60", "gbk"},
      {"sjis", "\x82\xA0", "\u3042", "shift_jis"},
      {"ks_c_5601-1987", "\xC7\xD1", "\uD55C", "euc-kr"},
      {"big5", "\xA4\x40", "\u4E00", "big5"},
      {"utf-16", std::string("h\0i\0", 4), "hi", "utf-16le"},
      {"iso-2022-kr", "abc", "\uFFFD", "replacement"},
      {"x-user-defined", "a\x80", "a\uF780", "x-user-defined"},
      {"UTF8", "\xC3\xA9\xFF", "\u00E9\uFFFD", "utf-8"},
      // A label no browser knows is passed over: the default applies.
      {"no-such-charset", "\xE9", "\u00E9", "windows-1252"},
  };
  for (const auto& c : cases) {
    auto decoded = DecodePage(c.bytes, c.label);
    EXPECT_EQ(decoded.utf8, c.utf8) << c.label;
    EXPECT_EQ(decoded.charset, c.encoding) << c.label;
  }
  EXPECT_FALSE(EncodingForLabel("utf-7"));
  EXPECT_FALSE(EncodingForLabel(""));
}

TEST(Charset, TakesTheEncodingFromTheMarkThenTheServerThenTheMetaThenTheBytes) {
  struct Case {
    std::string bytes;
    std::string declared;
    std::string encoding;
  } cases[] = {
      {"\xEF\xBB\xBF<meta charset=koi8-r>\xC3\xA9", "iso-8859-2", "utf-8"},
      {std::string("\xFF\xFE<\0p\0", 6), "windows-1252", "utf-16le"},
      {"<meta charset=iso-8859-2>\xA3", "windows-1252", "windows-1252"},
      {"<meta charset=iso-8859-2>\xA3", "bogus", "iso-8859-2"},
      {"<meta charset=\"latin2\">", "", "iso-8859-2"},
      {"<META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=KOI8-R'>", "", "koi8-r"},
      {"<meta content=\"text/html;charset='koi8-r'\" http-equiv=content-type>", "", "koi8-r"},
      // A charset in the content needs the content-type pragma.
      {"<meta content='text/html; charset=koi8-r'>\xE9", "", "windows-1252"},
      // The first charset attribute counts, even one no browser knows.
      {"<meta charset=bogus charset=koi8-r><meta charset=latin2>", "", "iso-8859-2"},
      // Comments and other tags' attributes are passed over.
      {"<!-- <meta charset=koi8-r> --><meta charset=latin2>", "", "iso-8859-2"},
      {"<div title='<meta charset=koi8-r>'><meta charset=latin2>", "", "iso-8859-2"},
      {"<!--><meta charset=latin2>", "", "iso-8859-2"},
      // UTF-16 cannot be declared in bytes read as ASCII.
      {"<meta charset=utf-16le>\xC3\xA9", "", "utf-8"},
      {"<meta charset=x-user-defined>", "", "windows-1252"},
      // After the first kilobyte the declaration counts while the head lasts.
      {std::string(1100, ' ') + "<meta charset=koi8-r>\xE9", "", "koi8-r"},
      {"<title>t</title><script>'<div>'" + std::string(1100, ' ') +
           "</script><meta charset=koi8-r>",
       "", "koi8-r"},
      {"<p>" + std::string(1100, ' ') + "<meta charset=koi8-r>\xE9", "", "windows-1252"},
      {"<p>caf\xC3\xA9", "", "utf-8"},
      {"<p>caf\xE9", "", "windows-1252"},
      {"<p>\xED\xA0\x80", "", "windows-1252"},  // an encoded surrogate is not UTF-8
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodePage(c.bytes, c.declared).charset, c.encoding) << c.bytes;
  EXPECT_EQ(PrescanMetaEncoding("<meta charset=latin2"), std::nullopt);  // cut short
}

TEST(Charset, PagesFromMemoryAndFilesAreDecodedTheSameWay) {
  const std::string body = "<p id='p'>\x80\xA3</p>";
  testing::TPageFixture page;
  page.AddPage("http://c.example/", body, "text/html; charset=ISO-8859-2");
  auto document = page.Load("http://c.example/");
  EXPECT_EQ(document->Charset(), u"iso-8859-2");
  EXPECT_EQ(page.ById(document, u"p")->InnerText(), u"\u0080\u0141");

  test::TempDir folder;
  auto file = folder.path() / "page.html";
  std::ofstream(file, std::ios::binary) << "<meta charset='iso-8859-2'>" << body;
  document = page.Load(com::ToUtf8(FileUrlFromPath(file.string())));
  EXPECT_EQ(document->Charset(), u"iso-8859-2");
  EXPECT_EQ(page.ById(document, u"p")->InnerText(), u"\u0080\u0141");
}

TEST(Charset, ControlCharactersReachTheTreeAsBrowsersKeepThem) {
  testing::TPageFixture page;
  struct Case {
    std::string markup;
    std::u16string text;
    std::u16string title;
  } cases[] = {
      {"<p id='p' title='\x01\xC2\x9F'>a\x7F\xC2\x80"
       "b</p>",
       u"a\u007F\u0080b", u"\u0001\u009F"},
      // A page that holds the parser's stand-ins is parsed as it is.
      {"<p id='p' title='&#x10FF01;'>\xC2\x80</p>", u"\uFFFD", u"\U0010FF01"},
  };
  for (const auto& c : cases) {
    auto document = page.LoadHtml(c.markup);
    auto p = page.ById(document, u"p");
    EXPECT_EQ(p->InnerText(), c.text) << c.markup;
    EXPECT_EQ(p->GetAttribute(u"title").toWideString(), c.title) << c.markup;
  }
}

}  // namespace
}  // namespace pelmora::native
