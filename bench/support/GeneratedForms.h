#pragma once
// The generated pages the benchmarks share, so that figures of different
// programs speak of the same forms.
#include <string>

namespace pelmora::bench {

// One form of `fields` fields, in groups of ten: text, e-mail, password,
// check box, two radio buttons, a list of eight options, a text area, two
// more texts; and a hidden input every fifty fields.
inline std::string GenerateFillForm(int fields) {
  std::string html = "<html><body><form action=/send method=post>";
  for (int i = 0; i < fields; ++i) {
    std::string n = std::to_string(i);
    if (i % 50 == 0) html += "<input type=hidden name=h" + n + " value=token" + n + ">";
    switch (i % 10) {
      case 1:
        html += "<input type=email name=f" + n + " value='u" + n + "@mail.example'>";
        break;
      case 2:
        html += "<input type=password name=f" + n + " value=secret" + n + ">";
        break;
      case 3:
        html += "<input type=checkbox name=f" + n + (i % 20 == 3 ? " checked>" : ">");
        break;
      case 4:
        html += "<input type=radio name=r" + n + " value=a checked>";
        break;
      case 5:
        html += "<input type=radio name=r" + std::to_string(i - 1) + " value=b>";
        break;
      case 6:
        html += "<select name=f" + n + ">";
        for (int o = 0; o < 8; ++o) {
          html += std::string("<option") + (o == i % 8 ? " selected" : "") + ">Choice " +
                  std::to_string(o) + "</option>";
        }
        html += "</select>";
        break;
      case 7:
        html += "<textarea name=f" + n + ">note " + n + "</textarea>";
        break;
      default:
        html += "<input name=f" + n + " value='value " + n + "'>";
        break;
    }
  }
  return html + "<input type=submit value=Send></form></body></html>";
}

// The fields of GenerateLargeForm(inputs): the inputs and the lists.
inline int LargeFormFields(int inputs) { return inputs + inputs / 25; }

// One form of `inputs` inputs (5,000 in the figures the docs give) and a
// list of 50 options for every 25 of them.
inline std::string GenerateLargeForm(int inputs) {
  std::string page =
      "<!DOCTYPE html><html><head><title>Large form</title></head><body><form action='save' "
      "method='post'>";
  for (int i = 0; i < inputs; ++i)
    page += "<label>Field " + std::to_string(i) + "</label><input type='" +
            (i % 10 == 0 ? "hidden" : "text") + "' name='field" + std::to_string(i) +
            "' value='value " + std::to_string(i) + "'>\n";
  for (int list = 0; list < inputs / 25; ++list) {
    page += "<select name='list" + std::to_string(list) + "'>";
    for (int option = 0; option < 50; ++option)
      page += "<option value='" + std::to_string(option) + "'" + (option == 7 ? " selected" : "") +
              ">Option " + std::to_string(option) + "</option>";
    page += "</select>\n";
  }
  return page + "</form></body></html>";
}

}  // namespace pelmora::bench
