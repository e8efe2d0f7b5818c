/*
 * Sets up each service test over a throwaway vault, and converts test data to and from the Variant
 * byte streams the service exchanges. SetUp creates the vault in a new temporary directory, locks
 * it, and builds the service with a callback that appends every raised event to events_ and a
 * clock that reads now_. TearDown undoes these steps in reverse. TextCard, SetVariant, SetOf and
 * Pairs build or read the serialized form sets and pair lists that the service's methods take and
 * return.
 */
#include "ServiceFixture.h"

#include <cstdlib>

#include "common/StreamPrimitives.h"
#include "manager/Catalogue.h"

namespace pelmora::testing {

void ServiceTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pelmora-service-XXXXXX").string();
  // mkdtemp overwrites the XXXXXX in place, so pattern holds the created directory's path
  // afterwards.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  vault_ = manager::TVault::Create((dir_ / "vault.db").string(), kServicePassword, manager::KdfCost::Minimum());
  // Locking right after creation makes every test start logged out.
  vault_->Lock();
  // The clock lambda reads now_ through this on every call, so a test that advances now_ changes
  // what the service's throttle sees.
  service_ = com::MakeObject<manager::TManagerService>(
      *vault_, manager::DefaultDataDir(),
      [this](com::DISPID id, std::vector<com::Variant> args) { events_.emplace_back(id, std::move(args)); },
      [this] { return now_; });
}

void ServiceTest::TearDown() {
  // The service was built over *vault_, so it is released first; the vault is closed before its
  // directory is removed.
  service_ = nullptr;
  vault_.reset();
  std::filesystem::remove_all(dir_);
}

void ServiceTest::Login() { service_->Login(u"pass phrase"); }

// Argument lists are dropped, so tests that need an event's arguments read events_ directly.
std::vector<com::DISPID> ServiceTest::TakeEvents() {
  std::vector<com::DISPID> ids;
  for (const auto& e : events_) ids.push_back(e.first);
  events_.clear();
  return ids;
}

TTransitFormCard TextCard(const std::u16string& url,
                          const std::vector<std::tuple<std::u16string, std::u16string, std::u16string>>& fields,
                          const std::u16string& hiddenValue) {
  TTransitFormCard card;
  card.Url = url;
  card.Method = u"post";
  std::int32_t position = 0;
  for (const auto& [name, type, value] : fields) {
    TTransitField f;
    f.Position = position++;
    f.Name = name;
    f.Tag = u"input";
    f.FieldType = type;
    f.Value = value;
    card.Fields.push_back(f);
  }
  TTransitField hidden;
  hidden.Name = u"form_id";
  hidden.Tag = u"input";
  hidden.FieldType = u"hidden";
  hidden.Value = hiddenValue;
  card.Fields.push_back(hidden);
  return card;
}

com::Variant SetVariant(const std::vector<TTransitFormCard>& cards) {
  TTransitFormSet set{cards};
  TMemoryStream stream;
  set.SaveToStream(stream);
  com::Variant v;
  StreamToVariant(stream, v);
  return v;
}

TTransitFormSet SetOf(const com::Variant& value) {
  TMemoryStream stream;
  VariantToStream(value, stream);
  // Rewound so that loading starts at the first byte.
  stream.SetPosition(0);
  TTransitFormSet set;
  set.LoadFromStream(stream);
  return set;
}

std::vector<std::pair<std::u16string, std::u16string>> Pairs(const com::Variant& value) {
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  // An empty answer yields no pairs without touching a stream.
  if (value.isEmpty()) return pairs;
  TMemoryStream stream;
  VariantToStream(value, stream);
  stream.SetPosition(0);
  std::int32_t n = 0;
  ReadInt32(stream, n);
  for (std::int32_t i = 0; i < n; ++i) {
    std::u16string a, b;
    ReadWideString(stream, a);
    ReadWideString(stream, b);
    pairs.emplace_back(a, b);
  }
  return pairs;
}

}  // namespace pelmora::testing
