#include <gtest/gtest.h>

#include "common/AgentSettings.h"

namespace pelmora {
namespace {

TEST(AgentSettings, PackAndUnpack) {
  struct Case {
    TAgentSettings settings;
    std::uint8_t packed;
  };
  for (const Case& c : {Case{kDefaultSettings, 89}, Case{{1, 1, 1, 1, 1, 1, 2}, 191},
                        Case{{0, 0, 0, 0, 0, 0, 0}, 0}, Case{{1, 1, 1, 1, 1, 1, 3}, 255}}) {
    EXPECT_EQ(PackSettings(c.settings), c.packed);
    EXPECT_EQ(UnpackSettings(c.packed), c.settings);
  }
  // Any non-zero byte is a set switch; bits above the low byte are ignored.
  EXPECT_EQ(PackSettings({7, 0, 0, 200, 1, 0, 1}), 89);
  EXPECT_EQ(UnpackSettings(0x7FFFFF00 | 89), kDefaultSettings);
}

}  // namespace
}  // namespace pelmora
