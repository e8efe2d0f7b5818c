#pragma once
// Which profile field a form field asks for, weighed from all its signals
// as a person reads them: the autocomplete token decides when it names a
// field; otherwise the known words of its label, aria-label, placeholder,
// title, name and id, its input type and what its list offers each count
// for the kind they name, by how much that signal says. A field that is
// read-only or disabled, or whose signals say it is a search box, a captcha,
// a code, a comment, a quantity, a security answer or a honeypot, is never
// filled.
#include <string>
#include <vector>

#include "bho/FieldKinds.h"
#include "bho/FieldSignals.h"

namespace pelmora::bho {

// One piece of evidence: which signal said what, and how much it counted.
struct TFieldEvidence {
  std::string signal;   // "label", "name", "autocomplete", "options", ...
  std::u16string word;  // the word or token found
  TFieldKind kind = TFieldKind::Unknown;
  double weight = 0;
  bool generic = false;  // a word that names many things ("name")
};

struct TFieldClass {
  TFieldKind kind = TFieldKind::Unknown;
  // For a field left alone whatever it asks for: "read-only", "disabled",
  // "in a search form".
  std::string why;
  std::vector<TFieldEvidence> evidence;
  // A name told by words that name many things only ("Name", "Nombre",
  // "Имя"): the form's other fields say which name it is (ProfileCandidates.h).
  bool genericName = false;
};

// The field's kind; `previous` is the kind of the form's field just before
// it (a date's month after its day is of the same date).
TFieldClass ClassifyField(const TFieldSignals& signals, TFieldKind previous = TFieldKind::Unknown);

// Whether the filler leaves the field alone: its state or its kind says so.
bool LeftAlone(const TFieldClass& verdict);

// One line a field: the kind, and the evidence that decided it.
std::string ExplainFieldClass(const TFieldClass& verdict);

}  // namespace pelmora::bho
