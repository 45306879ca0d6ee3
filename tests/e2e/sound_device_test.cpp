// A machine without a sound device: the game says so in one line of its own and runs silent,
// without the sound system's libraries listing their failures around it.
#include <sstream>

#include "e2e/game_session.h"

namespace e2e {
namespace {

class SoundDeviceTest : public SessionFixture {
 protected:
  void SetUp() override { StartSession(Desktop::kBare); }
};

TEST_F(SoundDeviceTest, WithoutOneOnlyOurOneLineIsPrinted) {
  // ALSA asked for a device that no machine has, so that this fails as on a machine without any
  // sound device; the library writes its own error lines on the way.
  S().SetProgramEnv("SDL_AUDIODRIVER", "alsa");
  S().SetProgramEnv("AUDIODEV", "zirkulon-no-such-device");
  S().StartProgram();
  const auto dialog = S().WaitDialog();
  ASSERT_TRUE(dialog) << "no dialog \"Zirkulon screen mode\"";
  S().X().Close(*dialog);
  EXPECT_EQ(S().WaitExit(kReactLimit), 0);

  std::istringstream log(S().ProgramLog());
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u) << S().ProgramLog();
  EXPECT_EQ(lines[0].rfind("No audio", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("the game runs silent."), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace e2e
