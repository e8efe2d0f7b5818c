#pragma once
// How the page tools print a scanned form: its number, document, action,
// method and fields (position, name, tag, fieldType, profileField, value),
// as JSON or as text. A password field's value is printed masked (one '*'
// a character: its length is all it tells), as a browser shows it, unless
// the user asked to see it.
#include <iostream>

#include "bho/FormScan.h"
#include "host/JsonText.h"

namespace pelmora::host {

enum class TSecretValues { Masked, Revealed };

// The form as it is now, its fields read from the page.
Json ScannedFormJson(const bho::TScannedForm& form, TSecretValues secrets);
// The text form of ScannedFormJson's value.
void PrintScannedForm(const Json& form, std::ostream& out = std::cout);
// What a profile fill reads of each field it looks at, in its order: the
// field's name, tag and type, the profile field its signals suggest (empty
// for none) and the evidence that decided it (FieldClassifier.h); the
// user's bindings and synonyms, which the manager weighs first, are not
// asked for.
Json ProfileChoicesJson(const bho::TScannedForm& form);
void PrintProfileChoices(const Json& choices, std::ostream& out = std::cout);

}  // namespace pelmora::host
