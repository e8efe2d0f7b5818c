// A page's refresh instruction as the loop guard reads it.
#include <gtest/gtest.h>

#include "bho/MetaRefresh.h"

namespace pelmora::bho {
namespace {

TEST(MetaRefreshTest, ParsesDelayAndAddressAsTheBrowserReadsThem) {
  struct Case {
    const char* content;
    int delay;
    const char* url;
  } cases[] = {
      {"0; url=next.html", 0, "next.html"},
      {"0;URL=http://a.example/x=1", 0, "http://a.example/x"},  // only up to a further "="
      {"5, url= spaced ", 5, " spaced "},                       // untrimmed
      {" 0 ;next.html", 0, "next.html"},                        // no "=": the whole piece
      {"0", 1, ""},                                             // a delay alone
      {"0;", 1, ""},                                            // an empty last piece is dropped
      {"", 1, ""},
  };
  for (const Case& c : cases) {
    TRefreshContent parsed = ParseRefreshContent(c.content);
    EXPECT_EQ(parsed.Delay, c.delay) << c.content;
    EXPECT_EQ(parsed.Url, c.url) << c.content;
  }
  for (const char* notADelay : {"soon; url=x", ";url=x", "1.5; url=x"})
    EXPECT_THROW(ParseRefreshContent(notADelay), std::exception) << notADelay;
}

}  // namespace
}  // namespace pelmora::bho
