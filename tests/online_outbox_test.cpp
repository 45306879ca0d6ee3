// The games waiting to be shared, and the results shared: files that survive a restart, keep
// each game until the server has answered it, and pass over what is not theirs.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "online/outbox.h"
#include "online/shared_results.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

class OutboxTest : public TempFolderTest {
 protected:
  std::string Folder() const { return dir_.string(); }
  // Shows each waiting game as "name:bytes", in the order GamesToSend gives, so a test can compare
  // the order, the name and the content at once. A file that is listed but cannot be read fails
  // the test here.
  std::vector<std::string> Waiting() const {
    std::vector<std::string> shown;
    for (const OutboxGame& game : GamesToSend(Folder())) {
      std::string bytes;
      // EXPECT and not ASSERT, since an ASSERT returns without a value and does not compile in a
      // function that returns a vector.
      EXPECT_TRUE(ReadOutboxGame(game, bytes)) << game.file;
      shown.push_back(game.name + ":" + bytes);
    }
    return shown;
  }
};

TEST_F(OutboxTest, GamesWaitOldestFirstUntilTheServerHasThemOrRefusesThem) {
  EXPECT_TRUE(Waiting().empty()) << "no outbox yet";
  // The later game is put in first, so the order expected below can come only from the times 2000
  // and 1000, not from the order of the calls.
  ASSERT_TRUE(PutInOutbox(Folder(), "second", "BOB", 2000));
  ASSERT_TRUE(PutInOutbox(Folder(), "first", "ACE", 1000));
  // Another game in the same second under the same name is a file of its own.
  ASSERT_TRUE(PutInOutbox(Folder(), "third", "BOB", 2000));
  // Replay files end in their own CRC-32, which makes the CRC-32 of every one the same: they are
  // told apart all the same.
  ASSERT_TRUE(PutInOutbox(Folder(), "A\x8b\x9e\xd9\xd3", "CAT", 3000));
  // Name, time and CRC-32 are all the same for these two, so a file name made of those alone would
  // let the second game overwrite the first. The count of five below catches that.
  ASSERT_TRUE(PutInOutbox(Folder(), "B\x31\xcf\xd0\x4a", "CAT", 3000));
  const std::vector<std::string> all = Waiting();
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0], "ACE:first");
  // The range covers elements 1 and 2. They are compared as a set because two games of the same
  // second have no promised order between them.
  EXPECT_EQ(std::set<std::string>(all.begin() + 1, all.begin() + 3),
            (std::set<std::string>{"BOB:second", "BOB:third"}));

  // The list is taken once, before anything changes: games[0] is ACE's and games[1] one of BOB's.
  // One is removed and one refused, which leaves three of the five waiting.
  std::vector<OutboxGame> games = GamesToSend(Folder());
  RemoveFromOutbox(games[0]);
  ASSERT_TRUE(KeepRefused(games[1], "the replay plays to 412, not 9000"));
  EXPECT_EQ(Waiting().size(), 3u) << "a refused game is not sent again";
  EXPECT_TRUE(fs::exists(games[1].file)) << "a refused game is kept";
  // The reason goes into a file beside the game, named after it with ".refused" added, and ends in
  // a Windows line break.
  EXPECT_EQ(ReadFileBytes(games[1].file + ".refused"), "the replay plays to 412, not 9000\r\n");
  EXPECT_FALSE(fs::exists(games[0].file));
}

TEST_F(OutboxTest, WhatCannotBeSharedIsNotPutThere) {
  // In turn: no name, lower case, eleven letters, a space, and letters outside ASCII.
  for (const char* name : {"", "ace", "TOOLONGNAME", "A B", "ÄÖ"}) {
    EXPECT_FALSE(PutInOutbox(Folder(), "bytes", name, 1)) << name;
  }
  EXPECT_FALSE(PutInOutbox(Folder(), "", "ACE", 1)) << "no bytes";
  EXPECT_TRUE(GamesToSend(Folder()).empty());
}

TEST_F(OutboxTest, NamesThatAreNotTheOutboxsArePassedOver) {
  ASSERT_TRUE(PutInOutbox(Folder(), "kept", "ACE", 5));
  const fs::path box = OutboxFolder(Folder());
  // Each name misses the pattern of the outbox in one way: a g among the digits, a time not padded
  // to twelve digits, a name in lower case, one of nine letters, an empty one, no extension, a
  // foreign file, and a temporary file with more after ".zrp". Reading one as a game would send
  // its bytes to the server.
  for (const char* stray :
       {"game-000000000005-0000000g-ACE.zrp", "game-5-00000000-ACE.zrp",
        "game-000000000005-00000000-ace.zrp", "game-000000000005-00000000-ABCDEFGHI.zrp",
        "game-000000000005-00000000-.zrp", "game-000000000005-00000000-ACE", "notes.txt",
        "game-000000000005-00000000-ACE.zrp.x1y2z3.zirkulon-tmp"})
    WriteFileBytes(box / stray, "stray");
  EXPECT_EQ(Waiting(), std::vector<std::string>{"ACE:kept"});
}

TEST_F(OutboxTest, AFileLargerThanAnyReplayIsNotRead) {
  ASSERT_TRUE(PutInOutbox(Folder(), "small", "ACE", 5));
  const OutboxGame game = GamesToSend(Folder()).at(0);
  // The file grows to 17 MiB (17 * 1048576 bytes) but keeps its valid name, so it is
  // ReadOutboxGame that has to refuse it.
  fs::resize_file(game.file, 17u << 20);
  std::string bytes;
  EXPECT_FALSE(ReadOutboxGame(game, bytes));
  RemoveFromOutbox(game);
  EXPECT_FALSE(ReadOutboxGame(game, bytes)) << "gone: sent by another program";
}

using SharedResultsTest = OutboxTest;

TEST_F(SharedResultsTest, ResultsAreKeptAndWithdrawnByServerAndId) {
  // a and b share the id 7 on different servers, a and c share the server. Removing by the id
  // alone would take b too, and by the server alone c too.
  const SharedResult a{"https://a.example", "7", "t0k3n", 9000, 12, 3, "ACE"};
  const SharedResult b{"https://b.example", "7", "other", 100, 4, 0, "BOB"};
  const SharedResult c{"https://a.example", "8", "third", 50, 4, 1, "ACE"};
  for (const SharedResult& r : {a, b, c}) ASSERT_TRUE(AddSharedResult(Folder(), r));
  EXPECT_EQ(ReadSharedResults(Folder()), (std::vector<SharedResult>{a, b, c}));
  EXPECT_TRUE(RemoveSharedResult(Folder(), "https://a.example", "7"));
  EXPECT_EQ(ReadSharedResults(Folder()), (std::vector<SharedResult>{b, c}));
  EXPECT_FALSE(RemoveSharedResult(Folder(), "https://a.example", "7")) << "already gone";
}

TEST_F(SharedResultsTest, LinesThatAreNotResultsAreKeptButNotRead) {
  const std::string path = SharedResultsPath(Folder());
  // The first line has no tabs, the second an x where the score belongs, and the third one field
  // too many.
  const std::string odd =
      "a later version's line\r\nhttps://a\t1\ttok\tx\t4\t0\tACE\r\n"
      "https://a\t1\ttok\t5\t4\t0\tACE\textra\r\n";
  WriteFileBytes(path, odd);
  EXPECT_TRUE(ReadSharedResults(Folder()).empty());
  const SharedResult r{"https://a", "2", "tok", 5, 4, 0, "ACE"};
  ASSERT_TRUE(AddSharedResult(Folder(), r));
  // Adding a result leaves the unread lines byte for byte as they were and puts the new one after
  // them.
  EXPECT_EQ(ReadFileBytes(path), odd + "https://a\t2\ttok\t5\t4\t0\tACE\r\n");
  // A field that would break its line is refused, and the file stays as it was.
  EXPECT_FALSE(AddSharedResult(Folder(), {"https://a\tb", "3", "tok", 5, 4, 0, "ACE"}));
  // Tabs part the fields and line breaks part the results, so either one inside a field would make
  // the line read back as something else.
  EXPECT_FALSE(AddSharedResult(Folder(), {"https://a", "3", "to\nk", 5, 4, 0, "ACE"}));
  EXPECT_EQ(ReadSharedResults(Folder()), std::vector<SharedResult>{r});
}

TEST_F(SharedResultsTest, AFileTooLargeToBeOursIsNeitherReadNorReplaced) {
  const std::string path = SharedResultsPath(Folder());
  WriteFileBytes(path, "https://a\t1\ttok\t5\t4\t0\tACE\r\n");
  // The file still begins with a valid line, so it is its size of 5 MiB that makes the read come
  // back empty.
  fs::resize_file(path, 5u << 20);
  EXPECT_TRUE(ReadSharedResults(Folder()).empty());
  // Adding has to fail here too: taking the unread file for an empty one and writing it anew would
  // lose what it holds.
  EXPECT_FALSE(AddSharedResult(Folder(), {"https://a", "2", "tok", 5, 4, 0, "ACE"}));
  EXPECT_EQ(fs::file_size(path), 5u << 20);
}

}  // namespace
