/*
 * Reads query and form fields from a UiRequest's multimap, where one name may repeat.
 */
#include "manager/ui/UiRoutes.h"

namespace pelmora::manager::ui {

// A missing field and an empty field both give an empty string.
std::string UiRequest::Param(const std::string& name) const {
  auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

// Every value for the name, in the order they were inserted.
std::vector<std::string> UiRequest::Params(const std::string& name) const {
  std::vector<std::string> values;
  auto [first, last] = params.equal_range(name);
  for (auto it = first; it != last; ++it) values.push_back(it->second);
  return values;
}

}  // namespace pelmora::manager::ui
