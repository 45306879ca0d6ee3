/*
 * Checks reading and writing of files down to the single byte, mostly on real files in a temporary
 * folder. Expected bytes are written or read back by separate helpers, so a mistake shared by the
 * stream's reader and writer cannot hide. Failures show in three ways: opening gives null,
 * WriteLine, Sync and Close give false, and the integer calls and failed reads throw. Where
 * written bytes are compared, the stream is closed first, because they may sit in its buffer until
 * then.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/stream.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

class StreamTest : public TempFolderTest {
 protected:
  // The file of that name in the test's folder, with the bytes; its path.
  std::string WriteBytes(const std::string& name, const std::string& bytes) const {
    WriteFileBytes(File(name), bytes);
    return File(name);
  }
};

TEST_F(StreamTest, ReadLineSplitsAtLfAndNulDropsCrAndStopsAtEndOfFile) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;  // read until Eof
  };
  // A CR vanishes wherever it stands, not just before an LF, so "A\rB\r" is the single line "AB".
  // A line end at the very end of the file opens no further line: "A\nB\n" gives two lines, while
  // "A\n\n" gives "A" and an empty one. Bytes above 127 pass through unchanged.
  const Case cases[] = {
      {std::string("AB\r\nC"), {"AB", "C"}},
      {std::string("A\nB\n"), {"A", "B"}},
      {std::string("A\rB\r"), {"AB"}},
      {std::string("A\r\n\r\nB"), {"A", "", "B"}},
      {std::string("A\0B", 3), {"A", "B"}},
      {std::string("A\n\n"), {"A", ""}},
      {std::string("\xE9\xFF\x7F\n"), {"\xE9\xFF\x7F"}},
      {std::string(""), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    auto stream = ReadStream(WriteBytes("lines", c.bytes));
    ASSERT_NE(stream, nullptr);
    std::vector<std::string> lines;
    while (!stream->Eof()) lines.push_back(stream->ReadLine());
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(stream->ReadLine(), "");  // past the end: an empty line, no error
    EXPECT_TRUE(stream->Close());
  }
}

TEST_F(StreamTest, IntegersAreFourBytesLeastSignificantFirst) {
  struct Case {
    std::int32_t value;
    std::string bytes;
  };
  // Values with zero bytes need the explicit length of 4, or the string would end at the first
  // zero. 500 is 0x1F4, so its bytes are F4 01 00 00.
  const Case cases[] = {
      {0, std::string("\x00\x00\x00\x00", 4)}, {-1, "\xFF\xFF\xFF\xFF"},
      {0x01020304, "\x04\x03\x02\x01"},        {INT_MIN, std::string("\x00\x00\x00\x80", 4)},
      {INT_MAX, "\xFF\xFF\xFF\x7F"},           {500, std::string("\xF4\x01\x00\x00", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string path = File("int");
    auto out = WriteStream(path);
    ASSERT_NE(out, nullptr);
    out->WriteInt(c.value);
    ASSERT_TRUE(out->Close());
    EXPECT_EQ(ReadFileBytes(path), c.bytes);

    auto in = ReadStream(path);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->ReadInt(), c.value);
    EXPECT_TRUE(in->Eof());
  }
}

TEST_F(StreamTest, ReadIntWithFewerThanFourBytesLeftThrows) {
  // None, one and three bytes: a partial integer is an error, unlike ReadLine, which gives an
  // empty line past the end.
  for (std::string bytes : {std::string(""), std::string("\x01"), std::string("\x01\x02\x03")}) {
    SCOPED_TRACE(bytes.size());
    auto stream = ReadStream(WriteBytes("short", bytes));
    ASSERT_NE(stream, nullptr);
    EXPECT_THROW(stream->ReadInt(), TStreamReadException);
  }
}

TEST_F(StreamTest, WriteLineWritesEachCharAsOneByteThenCrLf) {
  std::string path = File("line");
  auto stream = WriteStream(path);
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->WriteLine("VORKA"));
  EXPECT_TRUE(stream->WriteLine(""));
  EXPECT_TRUE(stream->WriteLine("\xE9"));
  // The integer follows the last line end directly, with no padding or separator; -2 is
  // 0xFFFFFFFE, stored as FE FF FF FF.
  stream->WriteInt(-2);
  ASSERT_TRUE(stream->Close());
  EXPECT_EQ(ReadFileBytes(path), "VORKA\r\n\r\n\xE9\r\n\xFE\xFF\xFF\xFF");
}

TEST_F(StreamTest, EofComparesTheReadPositionWithTheSizeAtOpening) {
  std::string path = WriteBytes("grow", "AB\n");
  auto stream = ReadStream(path);
  ASSERT_NE(stream, nullptr);
  EXPECT_FALSE(stream->Eof());
  // Bytes added after the opening are not waited for.
  std::ofstream(path, std::ios::binary | std::ios::app) << "CD\n";
  // This line brings the read position to 3, the size at opening, so Eof holds although the file
  // now has six bytes.
  EXPECT_EQ(stream->ReadLine(), "AB");
  EXPECT_TRUE(stream->Eof());
}

TEST_F(StreamTest, EofEndsAFileThatShrankWhileOpen) {
  std::string path = WriteBytes("shrink", "AB\nCD\nEF\n");
  auto stream = ReadStream(path);
  ASSERT_NE(stream, nullptr);
  // The file had nine bytes at opening and now ends after "AB\n". A position compared only with
  // the old size would stop at 3 and never reach 9.
  fs::resize_file(path, 3);
  int lines = 0;
  // The limit of ten turns an Eof that never comes into a failed check instead of a test that
  // hangs.
  while (!stream->Eof() && lines < 10) {
    stream->ReadLine();
    ++lines;
  }
  // One whole line is left; a second, empty read is allowed for finding the end.
  EXPECT_LE(lines, 2);
}

TEST_F(StreamTest, AReadThatFailsBeforeTheEndThrows) {
  // A folder opened as a file: every read fails with an error rather than at the end.
  std::FILE* file = std::fopen(dir_.c_str(), "rb");
  if (!file) GTEST_SKIP() << "this system does not open folders as files";
  // The stream is built straight on the FILE because ReadStream gives null for a folder.
  TStream stream(file);
  EXPECT_THROW(stream.ReadLine(), TStreamReadException);
  EXPECT_THROW(stream.ReadInt(), TStreamReadException);
}

TEST_F(StreamTest, AFullDiskIsReportedByWriteIntSyncAndClose) {
  // On Linux every write to this device fails as if the disk were full.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  {
    // Unbuffered: the very first write fails.
    std::FILE* file = std::fopen("/dev/full", "wb");
    ASSERT_NE(file, nullptr);
    // The buffering must be set before anything else is done with the FILE, so it comes ahead of
    // the stream.
    std::setvbuf(file, nullptr, _IONBF, 0);
    TStream stream(file);
    EXPECT_FALSE(stream.WriteLine("ABC"));
    EXPECT_THROW(stream.WriteInt(7), TStreamWriteException);
    // Nothing is waiting in a buffer here, so the false result stands for the writes that failed
    // earlier.
    EXPECT_FALSE(stream.Close());
  }
  for (bool sync : {true, false}) {
    SCOPED_TRACE(sync ? "sync" : "close");
    // Buffered: the writes succeed into the buffer and the loss shows when it is flushed.
    std::FILE* file = std::fopen("/dev/full", "wb");
    ASSERT_NE(file, nullptr);
    TStream stream(file);
    // Five bytes here and four from the integer fit in the buffer, so neither call can notice the
    // full disk.
    EXPECT_TRUE(stream.WriteLine("ABC"));
    stream.WriteInt(7);
    if (sync) {
      EXPECT_FALSE(stream.Sync());
    }
    // Close reports the loss even when Sync has already done so.
    EXPECT_FALSE(stream.Close());
  }
}

TEST_F(StreamTest, OpeningGivesNothingForMissingFilesAndFolders) {
  EXPECT_EQ(ReadStream(File("missing")), nullptr);
  EXPECT_EQ(ReadStream(dir_.string()), nullptr);
  EXPECT_EQ(WriteStream(dir_.string()), nullptr);
  // WriteStream does not make missing folders; CreateFolders is there for that.
  EXPECT_EQ(WriteStream(File("no/such/folder/file")), nullptr);
}

TEST_F(StreamTest, WriteStreamTruncatesAnExistingFile) {
  // Ten old bytes against three new ones: without truncation the file would read "A\r\n3456789".
  std::string path = WriteBytes("old", "0123456789");
  auto stream = WriteStream(path);
  ASSERT_NE(stream, nullptr);
  stream->WriteLine("A");
  ASSERT_TRUE(stream->Close());
  EXPECT_EQ(ReadFileBytes(path), "A\r\n");
}

TEST_F(StreamTest, BackslashesInPathsBecomeSlashes) {
  EXPECT_EQ(PlatformPath("data\\instructions.txt"), "data/instructions.txt");
  EXPECT_EQ(PlatformPath("/a\\Zirkulon\\scores.dat"), "/a/Zirkulon/scores.dat");
  EXPECT_EQ(PlatformPath("plain/path"), "plain/path");

  fs::create_directory(dir_ / "data");
  WriteBytes("data/instructions.txt", "X\n");
  // Where a backslash is an ordinary character in file names, this opens only if ReadStream
  // converts the path itself.
  std::string windowsStyle = dir_.string() + "\\data\\instructions.txt";
  auto stream = ReadStream(windowsStyle);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->ReadLine(), "X");
}

TEST_F(StreamTest, FolderAndFileHelpers) {
  std::string nested = File("a\\b\\c");
  EXPECT_TRUE(CreateFolders(nested));
  EXPECT_TRUE(fs::is_directory(dir_ / "a/b/c"));
  EXPECT_TRUE(CreateFolders(nested));  // already there
  // A plain file stands where a parent folder is needed, so the folder cannot be made.
  EXPECT_FALSE(CreateFolders(WriteBytes("file", "x") + "/sub"));

  std::string from = WriteBytes("from", "new");
  std::string to = WriteBytes("to", "old");
  EXPECT_TRUE(RenameFile(from, to));
  // Renaming replaces a file that already has the target name.
  EXPECT_EQ(ReadFileBytes(to), "new");
  EXPECT_FALSE(fs::exists(from));
  EXPECT_FALSE(RenameFile(File("missing"), to));

  EXPECT_TRUE(DeleteFile(to));
  EXPECT_FALSE(fs::exists(to));
  EXPECT_FALSE(DeleteFile(to));
  // The folder is empty, so the C library's remove would delete it on POSIX systems; DeleteFile
  // must refuse it.
  EXPECT_FALSE(DeleteFile(nested));  // folders are not files
  EXPECT_TRUE(fs::is_directory(dir_ / "a/b/c"));
}

}  // namespace
