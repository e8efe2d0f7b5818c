#pragma once
// The body of one stored record's page, by kind; shared by the record page
// and the changes that answer with it at once.
#include <string>

#include "manager/RecordStore.h"
#include "manager/ui/UiRoutes.h"

namespace pelmora::manager::ui {

std::string RecordLink(const std::string& key, const std::string& name);
// A form card's cards and fields; revealField is "card:field" of the one password value shown.
std::string FormCardBody(UiRequest& r, const RecordRow& row, const std::string& revealField);
// The record's page; a record that does not exist gets a page that says so.
PageParts RecordPage(UiRequest& r, const std::string& revealField);

}  // namespace pelmora::manager::ui
