/*
 * Builds HTML as strings. Esc escapes text for element content and quoted attributes, UrlEncode
 * and Link build query URLs, and the form helpers and Layout put escaped pieces into a full page.
 * Each helper escapes the plain text it is given, but inner and body arguments are inserted as
 * markup, so callers must build them from escaped pieces.
 */
#include "manager/ui/Html.h"

namespace pelmora::manager::ui {

namespace {

struct Section {
  const char* path;
  const char* label;
};

// The header's navigation in display order. Layout marks the entry whose path equals the page's
// section exactly.
constexpr Section kSections[] = {
    {"/", "Overview"},         {"/profiles", "Profiles"},
    {"/cards", "Form cards"},  {"/navigation", "Navigation"},
    {"/mail", "Mail cards"},   {"/lexicon", "Lexicon"},
    {"/settings", "Settings"}, {"/exchange", "Import and export"},
};

}  // namespace

// Both quote kinds are escaped, so the result fits element text and either single- or
// double-quoted attributes. For example, a<b&"c" becomes a&lt;b&amp;&quot;c&quot;.
std::string Esc(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Keeps only the RFC 3986 unreserved characters and percent-encodes every other byte in upper-case
// hex. Working on unsigned bytes encodes UTF-8 byte by byte: a space becomes %20, and the bytes C3
// A9 become %C3%A9.
std::string UrlEncode(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Only the values are encoded; names are appended as given. /record with key "a b" gives
// /record?key=a%20b.
std::string Link(std::string_view path,
                 const std::vector<std::pair<std::string, std::string>>& query) {
  std::string out(path);
  char separator = '?';
  for (const auto& [name, value] : query) {
    out += separator;
    out += name + "=" + UrlEncode(value);
    separator = '&';
  }
  return out;
}

std::string Hidden(std::string_view name, std::string_view value) {
  return "<input type=\"hidden\" name=\"" + Esc(name) + "\" value=\"" + Esc(value) + "\">";
}

std::string PostForm(const FormContext& context, std::string_view action, std::string_view inner,
                     std::string_view cssClass) {
  std::string out = "<form method=\"post\" action=\"" + Esc(action) + "\"";
  if (!cssClass.empty()) out += " class=\"" + Esc(cssClass) + "\"";
  // The token and the way back come before the caller's fields in every form.
  out += ">" + Hidden("csrf", context.csrf) + Hidden("back", context.back);
  out += inner;
  out += "</form>";
  return out;
}

std::string Button(std::string_view label, std::string_view cssClass) {
  std::string out = "<button type=\"submit\"";
  if (!cssClass.empty()) out += " class=\"" + Esc(cssClass) + "\"";
  return out + ">" + Esc(label) + "</button>";
}

std::string Input(std::string_view id, std::string_view name, std::string_view label,
                  std::string_view value, std::string_view type) {
  return "<label for=\"" + Esc(id) + "\">" + Esc(label) + "</label><input id=\"" + Esc(id) +
         "\" name=\"" + Esc(name) + "\" type=\"" + Esc(type) + "\" value=\"" + Esc(value) +
         "\" autocomplete=\"off\">";
}

std::string Layout(const PageParts& page, const FormContext& context, const std::string& notice,
                   bool noticeIsError) {
  // The no-referrer meta makes the browser send no Referer header from these pages.
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<meta name=\"referrer\" content=\"no-referrer\">"
      "<title>" +
      Esc(page.title) +
      " - Pelmora Manager</title>"
      "<link rel=\"stylesheet\" href=\"/style.css\"></head><body>"
      "<a class=\"skip\" href=\"#main\">Skip to content</a>"
      "<header><span class=\"brand\">Pelmora Manager</span><nav aria-label=\"Sections\"><ul>";
  for (const auto& section : kSections) {
    out += "<li><a href=\"" + std::string(section.path) + "\"";
    if (page.section == section.path) out += " aria-current=\"page\"";
    out += ">" + std::string(section.label) + "</a></li>";
  }
  out += "</ul></nav>" + PostForm(context, "/lock", Button("Lock", "quiet"), "lock") + "</header>";
  out += "<main id=\"main\"><h1>" + Esc(page.title) + "</h1>";
  // An error notice is announced at once through role alert; any other notice uses the politer
  // role status.
  if (!notice.empty()) {
    out += std::string("<p class=\"notice") +
           (noticeIsError ? " error\" role=\"alert\"" : "\" role=\"status\"") + ">" + Esc(notice) +
           "</p>";
  }
  // The body is inserted as given, unescaped.
  out += page.body + "</main></body></html>\n";
  return out;
}

}  // namespace pelmora::manager::ui
