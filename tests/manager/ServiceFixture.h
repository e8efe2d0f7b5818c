#pragma once
// The manager service in this process over a fresh vault in a temporary
// directory, with the events it raises recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "common/TransitRecords.h"
#include "manager/ManagerService.h"
#include "manager/Vault.h"

namespace pelmora::testing {

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void Login();
  // Events raised since the last call, as member numbers.
  std::vector<com::DISPID> TakeEvents();

  std::filesystem::path dir_;
  std::unique_ptr<manager::TVault> vault_;
  com::ComPtr<manager::TManagerService> service_;
  std::vector<std::pair<com::DISPID, std::vector<com::Variant>>> events_;
  // The service's clock: it stands still unless a test moves it.
  manager::TLoginThrottle::Clock::time_point now_{std::chrono::hours(1)};
};

inline constexpr const char* kServicePassword = "pass phrase";

// One card posting to url with the given (name, type, value) text inputs and
// a hidden input; positions in order.
TTransitFormCard TextCard(const std::u16string& url,
                          const std::vector<std::tuple<std::u16string, std::u16string, std::u16string>>& fields,
                          const std::u16string& hiddenValue = u"h1");
com::Variant SetVariant(const std::vector<TTransitFormCard>& cards);
TTransitFormSet SetOf(const com::Variant& value);
// Int32 n and n pairs of strings, as MatchPage and GetPageRecords answer.
std::vector<std::pair<std::u16string, std::u16string>> Pairs(const com::Variant& value);

}  // namespace pelmora::testing
