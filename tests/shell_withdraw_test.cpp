// zirkulon --withdraw ID: one of the player's own results is removed from the shared hall of fame
// with its token, and forgotten here once the server has let it go; anything else leaves it.
#include <filesystem>
#include <fstream>

#include "online/shared_results.h"
#include "support/scripted_network.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// Each test starts with two stored results on different servers, while the settings file names
// only the server of kMine.
class WithdrawTest : public ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    fs::create_directories(Folder());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before a run reads it.
    std::ofstream(fs::path(Folder()) / "settings.ini") << "server=https://fame.example/\n";
    ASSERT_TRUE(AddSharedResult(Folder(), kMine));
    ASSERT_TRUE(AddSharedResult(Folder(), kElsewhere));
  }
  std::string Folder() const { return (dir_ / "appdata" / "Zirkulon").string(); }
  // Returns the program's exit code. With `server` left empty the settings file's server counts:
  // "12" is then found, "13" is not.
  int Withdraw(const std::string& id, const std::string& server = "") {
    CommandLine line;
    line.withdrawId = id;
    line.server = server;
    return RunProgram(nullptr, line);
  }
  const SharedResult kMine{"https://fame.example/", "12", "c0ffee", 900, 5, 0, "ACE"};
  const SharedResult kElsewhere{"https://other.example", "13", "beef", 800, 5, 0, "ACE"};
};

// Status 0 stands for no answer at all, and only then is the failure text filled.
ScriptedAnswer Status(int status, const std::string& body = "") {
  ScriptedAnswer scripted;
  scripted.answer.status = status;
  scripted.answer.body = body;
  scripted.answer.failure = status ? "" : "the server cannot be reached";
  return scripted;
}

TEST_F(WithdrawTest, TheServerLettingGoOrHavingItNoMoreForgetsTheResult) {
  for (const int status : {204, 404}) {
    SCOPED_TRACE(status);
    // Removing the file drops kElsewhere too, so the list can be expected empty below; kMine is
    // added anew because the 204 round has already forgotten it.
    fs::remove(SharedResultsPath(Folder()));
    ASSERT_TRUE(AddSharedResult(Folder(), kMine));
    scripted_network::Use([&](const WebRequest&) { return Status(status); });
    EXPECT_EQ(Withdraw("12"), 0);
    ASSERT_EQ(scripted_network::Started().size(), 1u);
    const WebRequest& sent = scripted_network::Started()[0];
    EXPECT_EQ(sent.method, "DELETE");
    EXPECT_EQ(sent.url, "https://fame.example/api/v1/results/12");
    EXPECT_EQ(sent.bearer, "c0ffee");
    EXPECT_TRUE(ReadSharedResults(Folder()).empty());
  }
}

TEST_F(WithdrawTest, ARefusalOrNoAnswerKeepsTheResult) {
  for (const ScriptedAnswer& answer :
       {Status(403, R"({"error": "the delete token is not this result's"})"), Status(0),
        Status(503, "<html>")}) {
    SCOPED_TRACE(answer.answer.status);
    scripted_network::Use([&](const WebRequest&) { return answer; });
    EXPECT_EQ(Withdraw("12"), 1);
    // Compares the whole list, so a lost, changed or reordered entry fails as well.
    EXPECT_EQ(ReadSharedResults(Folder()), (std::vector<SharedResult>{kMine, kElsewhere}));
  }
}

TEST_F(WithdrawTest, AResultNotThePlayersOnTheServerSetIsNotAsked) {
  scripted_network::Use([&](const WebRequest&) { return Status(204); });
  EXPECT_EQ(Withdraw("99"), 2) << "none of the player's";
  EXPECT_EQ(Withdraw("13"), 2) << "the player's, but on another server";
  EXPECT_EQ(Withdraw("13", "https://other.example"), 0) << "that server named";
  // Result 12 is still stored here, so the 2 comes from the absent server alone.
  fs::remove(fs::path(Folder()) / "settings.ini");
  EXPECT_EQ(Withdraw("12"), 2) << "no server set";
  // Use is called once for all four runs, and only the third, with its server named, sends a
  // request.
  EXPECT_EQ(scripted_network::Started().size(), 1u);
}

}  // namespace
