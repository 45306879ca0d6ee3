// A short soak on fixed seeds: thousands of frames of random play without a broken rule.
#include "soak/soak.h"

#include "test_support.h"

namespace {

using SoakTest = TempFolderTest;

TEST_F(SoakTest, RandomPlayKeepsEveryRule) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const SoakResult result = RunSoak(4000, seed, (dir_ / "appdata").string());
    EXPECT_TRUE(result.violations.empty()) << "seed " << seed << ": " << Describe(result);
    EXPECT_GT(result.games, 0) << Describe(result);
    std::printf("seed %u: %s\n", seed, Describe(result).c_str());
  }
}

}  // namespace
