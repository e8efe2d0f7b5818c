#include <gtest/gtest.h>

#include "manager/FieldCatalogue.h"

namespace pelmora::testing {
namespace {

using manager::BuiltInFieldFor;

struct NameCase {
  const char* name;
  const char* type;
  const char* field;  // "" when the table must not know the name
};

TEST(BuiltInFieldTable, KnownNamesWholeOrAsTheLastWordsOfALongerName) {
  const NameCase cases[] = {
      // whole names, in several languages and spellings
      {"firstname", "text", "First name"},
      {"First-Name", "text", "First name"},
      {"Vorname", "text", "First name"},
      {"prénom", "text", "First name"},
      {"e-mail", "text", "E-mail"},
      {"Telefon", "text", "Phone"},
      {"pass", "text", "Password"},
      {"cp", "text", "Postcode"},
      // the last words of a longer name, at a word boundary
      {"billing_email", "text", "E-mail"},
      {"billing-email", "text", "E-mail"},
      {"billing.email", "text", "E-mail"},
      {"billingEmail", "text", "E-mail"},
      {"billing email", "text", "E-mail"},
      {"customer[firstname]", "text", "First name"},
      {"customer[first_name]", "text", "First name"},
      {"customerFirstName", "text", "First name"},  // more words win over "name"
      {"shipping_last_name", "text", "Last name"},
      {"billing_e-mail", "text", "E-mail"},
      {"address_line_2", "text", "Address line 2"},
      {"HTTPUserName", "text", "User name"},
      {"login_password", "text", "Password"},
      {"user[passwd]", "text", "Password"},
      {"billing_zip", "text", "Postcode"},
      {"company_name", "text", "Company"},
      {"votre_nom", "text", "Last name"},
      // the type speaks when the name does not
      {"contact", "email", "E-mail"},
      {"x1", "tel", "Phone"},
      {"secret", "password", "Password"},
      // never inside a word
      {"compass", "text", ""},
      {"bypass", "text", ""},
      {"passage", "text", ""},
      {"Compass", "text", ""},
      {"bypass_code", "text", ""},
      {"trespass", "text", ""},
      {"nickname", "text", ""},
      {"billingemail", "text", ""},
      {"mailbox", "text", ""},
      {"hotel", "text", ""},
      {"ozip", "text", ""},
      // too ambiguous as the last word of a longer name
      {"boarding_pass", "text", ""},
      {"max_cap", "text", ""},
      {"favourite_colour", "text", ""},
      {"", "text", ""},
      {"__", "text", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuiltInFieldFor(c.name, c.type), c.field)
        << "name \"" << c.name << "\", type " << c.type;
  }
}

TEST(BuiltInFieldTable, CredentialFieldsAreThoseThatHoldAPassword) {
  EXPECT_TRUE(manager::IsCredentialField("Password"));
  EXPECT_TRUE(manager::IsCredentialField("Bank password"));
  EXPECT_TRUE(manager::IsCredentialField("Kennwort"));
  EXPECT_FALSE(manager::IsCredentialField("E-mail"));
  EXPECT_FALSE(manager::IsCredentialField("Compass"));
  EXPECT_FALSE(manager::IsCredentialField("User name"));
}

}  // namespace
}  // namespace pelmora::testing
