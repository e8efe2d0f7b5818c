/*
 * Decides which values stay masked: a profile field whose name, after FoldFieldName, contains one
 * of the listed words, and a form field typed exactly "password".
 */
#include "manager/ui/Secrets.h"

#include "manager/FieldCatalogue.h"

namespace pelmora::manager::ui {

bool IsSecretProfileField(const std::string& name) {
  std::string folded = FoldFieldName(name);
  for (const char* word :
       {"password", "passwort", "motdepasse", "contrasena", "contraseña", "pin", "passcode"}) {
    if (folded.find(word) != std::string::npos) return true;
  }
  return false;
}

bool IsSecretFieldType(const std::string& type) { return type == "password"; }

// E.g. "a\r\n\nb" gives {"a","b"}. The loop runs until start passes text.size(), so a last line
// without a newline is kept.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace pelmora::manager::ui
