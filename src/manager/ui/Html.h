#pragma once
// Pieces of the interface's HTML. Every text that comes from the vault or
// the request goes through Esc; the pieces below escape what they are given.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelmora::manager::ui {

std::string Esc(std::string_view text);
// Percent-encodes a query value.
std::string UrlEncode(std::string_view text);
// "path?a=1&b=2" with the values encoded.
std::string Link(std::string_view path,
                 const std::vector<std::pair<std::string, std::string>>& query = {});

// What every form of a page carries: the session's CSRF token and the page
// to come back to after the change.
struct FormContext {
  std::string csrf;
  std::string back;
};

std::string Hidden(std::string_view name, std::string_view value);
// A POST form to action with the CSRF token and the way back.
std::string PostForm(const FormContext& context, std::string_view action, std::string_view inner,
                     std::string_view cssClass = "");
std::string Button(std::string_view label, std::string_view cssClass = "");
// A labelled input; id must be unique on the page.
std::string Input(std::string_view id, std::string_view name, std::string_view label,
                  std::string_view value, std::string_view type = "text");

// A whole page: the header with the sections, an optional notice, the body.
struct PageParts {
  std::string title;
  std::string section;  // the path of the highlighted section
  std::string body;
};
std::string Layout(const PageParts& page, const FormContext& context, const std::string& notice,
                   bool noticeIsError);

}  // namespace pelmora::manager::ui
