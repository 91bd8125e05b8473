// Tests of multitasker support on a host without DOS multitaskers: nothing
// is detected, and a release of the time slice changes nothing.
#include "session/multitasker.h"

#include <gtest/gtest.h>

namespace session {
namespace {

TEST(MultitaskerTest, NoneIsDetectedAndAReleaseKeepsIt) {
  DetectMultitasker();
  EXPECT_EQ(CurrentMultitasker(), kNoMultitasker);
  ReleaseTimeSlice();
  EXPECT_EQ(CurrentMultitasker(), kNoMultitasker);
}

}  // namespace
}  // namespace session
