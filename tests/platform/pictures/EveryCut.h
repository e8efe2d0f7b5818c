#pragma once
// Every proper prefix of a real picture is a picture cut short.
#include <gtest/gtest.h>

#include <initializer_list>
#include <span>

#include "platform/pictures/Picture.h"
#include "support/PictureFixtures.h"

namespace pelmora::pictures {

template <class Decode>
void ExpectEveryCutRefused(Decode decode, std::initializer_list<const char*> fixtures) {
  for (const char* name : fixtures) {
    const std::vector<std::uint8_t> whole = test::PictureFixture(name);
    for (std::size_t size = 0; size < whole.size(); ++size) {
      SCOPED_TRACE(testing::Message() << name << " cut to " << size);
      EXPECT_THROW(decode(std::span(whole).first(size), TPictureLimits{}), EPictureError);
    }
  }
}

}  // namespace pelmora::pictures
