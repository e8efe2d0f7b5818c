#pragma once
// Web pages that try to reach a local file (`secret`, a file: address) in
// every way a page can, and one whose refresh goes to an address the server
// does not have (/gone): the fixture of the safe-scheme tests.
#include <map>
#include <string>

#include "support/LocalHttpServer.h"

namespace pelmora::test {

inline std::map<std::string, LocalHttpServer::Page> SafeSchemePages(const std::string& secret) {
  return {
      {"/frames", {"<iframe src='" + secret + "'></iframe><iframe src='/ok'></iframe>"}},
      {"/ok", {"<form><input name='q'></form>"}},
      {"/refresh",
       {"<meta http-equiv='refresh' content='0; url=" + secret + "'><form><input></form>"}},
      {"/links",
       {"<a id='link' href='" + secret + "'>x</a><a id='blank' target='_blank' href='" + secret +
        "'>y</a><form id='form' method='post' action='" + secret +
        "'><input name='a'><input type='submit' id='go'></form>"}},
      {"/gone-refresh", {"<meta http-equiv='refresh' content='0; url=/gone'><form><input></form>"}},
  };
}

}  // namespace pelmora::test
