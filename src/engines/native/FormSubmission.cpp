/*
 * Builds what a form submission sends. BuildFormDataSet walks the form's controls in FormControls
 * order, skips disabled ones and has AddControl append name/value pairs. UrlEncodeFormData joins
 * the pairs as percent-encoded UTF-8. BuildFormRequest picks the action, method and target (the
 * submitter's form* attributes first), then places the encoded data in a POST body or replaces the
 * URL's query.
 */
#include "engines/native/FormSubmission.h"

#include "engines/native/Text.h"
#include "platform/com/WideText.h"

namespace pelmora::native {

namespace {

// Line breaks travel as CR LF whatever the page held.
std::u16string NormalizeLineBreaks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  // A lone CR, a lone LF and a CR LF pair each become one CR LF. Example: "a\rb\nc\r\n" becomes
  // "a\r\nb\r\nc\r\n".
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      out += u"\r\n";
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (text[i] == u'\n') {
      out += u"\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

// An image input adds coordinates only when it is the submitter, always "0", prefixed by its name.
// Name "go" gives go.x=0 and go.y=0, and no name gives x=0 and y=0.
void AddControl(FormDataSet& data, TElement& control, TElement* submitter) {
  auto name = control.Attr(u"name");
  if (control.Is(u"input")) {
    auto type = control.InputType();
    if (type == u"image") {
      if (&control != submitter) return;
      auto prefix = name.empty() ? u"" : name + u".";
      data.emplace_back(prefix + u"x", u"0");
      data.emplace_back(prefix + u"y", u"0");
      return;
    }
    // Unnamed inputs, resets and plain buttons are never sent.
    if (name.empty() || type == u"reset" || type == u"button") return;
    if (type == u"submit" && &control != submitter) return;
    if ((type == u"checkbox" || type == u"radio") && !control.InputChecked()) return;
    data.emplace_back(name, control.CurrentValue());
  } else if (control.Is(u"button")) {
    // A button is sent only as the named submitter, with its raw value attribute.
    if (&control == submitter && !name.empty()) data.emplace_back(name, control.Attr(u"value"));
  } else if (control.Is(u"select")) {
    if (name.empty()) return;
    // Every selected, enabled option adds its own pair, so a multiple select can repeat the name.
    for (TElement* option : control.ListOptions())
      if (option->OptionSelected() && !option->IsDisabledControl())
        data.emplace_back(name, option->CurrentValue());
  } else if (control.Is(u"textarea")) {
    if (!name.empty()) data.emplace_back(name, NormalizeLineBreaks(control.CurrentValue()));
  }
}

// Letters, digits and * - . _ pass through, a space becomes '+', and each other UTF-8 byte becomes
// %XX in uppercase hex. Example: "a b&é" gives "a+b%26%C3%A9".
void EncodeInto(std::string& out, std::u16string_view text) {
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : com::ToUtf8(text)) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
        c == '-' || c == '.' || c == '_') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
}

// The action with its query replaced by the form's data (a fragment stays).
std::u16string WithQuery(const std::u16string& action, const std::string& query) {
  auto hash = action.find(u'#');
  std::u16string fragment = hash == std::u16string::npos ? u"" : action.substr(hash);
  // npos is the largest size_t, so std::min takes whichever of '?' and '#' comes first. A '?'
  // inside the fragment is therefore ignored.
  std::u16string base = action.substr(0, std::min(action.find(u'?'), hash));
  return base + u"?" + com::ToWide(query) + fragment;
}

}  // namespace

FormDataSet BuildFormDataSet(TElement& form, TElement* submitter) {
  FormDataSet data;
  for (TElement* control : form.FormControls()) {
    if (control->IsDisabledControl()) continue;
    AddControl(data, *control, submitter);
  }
  return data;
}

std::string UrlEncodeFormData(const FormDataSet& data) {
  std::string out;
  for (const auto& [name, value] : data) {
    // The '&' goes before every pair but the first.
    if (!out.empty()) out += '&';
    EncodeInto(out, NormalizeLineBreaks(name));
    out += '=';
    EncodeInto(out, NormalizeLineBreaks(value));
  }
  return out;
}

TFormRequest BuildFormRequest(TDocument& document, TElement& form, TElement* submitter) {
  // A submitter attribute that is present wins even when it is empty. A formaction="" thus
  // overrides the form's action and yields the document URL.
  auto pick = [&](std::u16string_view submitterAttr, std::u16string_view formAttr) {
    if (submitter && submitter->HasAttribute(submitterAttr)) return submitter->Attr(submitterAttr);
    return form.Attr(formAttr);
  };
  TFormRequest request;
  auto action = TrimHtmlSpace(pick(u"formaction", u"action"));
  request.url = action.empty() ? document.URL() : document.ResolveUrl(action);
  // Only "post" (trimmed, any case) posts. Any other method, including a missing one, sends a GET.
  request.post = AsciiLower(TrimHtmlSpace(pick(u"formmethod", u"method"))) == u"post";
  request.target = pick(u"formtarget", u"target");
  if (request.target.empty()) request.target = document.BaseTarget();
  std::string encoded = UrlEncodeFormData(BuildFormDataSet(form, submitter));
  if (request.post) {
    request.body.assign(encoded.begin(), encoded.end());
    request.headers = u"Content-Type: application/x-www-form-urlencoded\r\n";
  } else if (!request.url.empty()) {
    request.url = WithQuery(request.url, encoded);
  }
  return request;
}

}  // namespace pelmora::native
