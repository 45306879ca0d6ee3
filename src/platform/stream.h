// Binary file streams with fixed line and integer rules, and the user's application-data folder.
// Every "\" in a path becomes "/" before a file is opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct TStreamReadException : std::runtime_error {
  TStreamReadException() : std::runtime_error("stream read error") {}
};
struct TStreamWriteException : std::runtime_error {
  TStreamWriteException() : std::runtime_error("stream write error") {}
};

class TStream {
 public:
  explicit TStream(std::FILE* file);
  ~TStream();
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Reads up to LF (consumed) or NUL (consumed) or the end of the file; CR bytes are dropped;
  // each byte becomes the character of the same code (Latin-1).
  std::string ReadLine();
  // Four bytes, least significant first, two's complement; fewer than four left throws
  // TStreamReadException.
  std::int32_t ReadInt();
  // Up to `count` bytes from the read position, fewer where the file ends; throws
  // TStreamReadException when the file cannot be read.
  std::string ReadBytes(std::size_t count);
  // The bytes as they are; false when not all were written.
  bool WriteBytes(const std::string& bytes);
  // One byte per character (the low 8 bits), then CR LF; false when not all were written.
  bool WriteLine(const std::string& text);
  // Throws TStreamWriteException when the four bytes could not all be written.
  void WriteInt(std::int32_t value);
  // True when the read position equals the size the file had when it was opened (or the file
  // ran out of bytes before that, having shrunk meanwhile).
  bool Eof();
  // The size the file had when it was opened.
  long Size() const { return size_; }
  // Flushes everything written to the disk; false on failure.
  bool Sync();
  // Closes the file; false when flushing what was written failed.
  bool Close();

 private:
  std::FILE* file_;
  long size_ = 0;
};

std::string PlatformPath(std::string path);
// nullptr when the file cannot be opened, at once and without waiting for anything: what is not a
// regular file (a folder, a named pipe, a device) is not opened. `missing`, when given, tells
// whether that was only because nothing of that name exists.
std::unique_ptr<TStream> ReadStream(const std::string& path, bool* missing = nullptr);
// Creates or truncates; nullptr when the file cannot be opened.
std::unique_ptr<TStream> WriteStream(const std::string& path);
// Creates a new file of its own named `path` + "." + six random letters and digits +
// ".zirkulon-tmp", never one that exists; its name goes to `created`. nullptr when no such file can
// be created. While the stream is open (renamed or not), RemoveAbandonedUniqueFiles in any program
// leaves the file alone.
std::unique_ptr<TStream> CreateUniqueStream(const std::string& path, std::string& created);
// Removes the files that CreateUniqueStream made for `path` and that no open stream holds any
// more, in this program or another: what writers killed before they finished left behind.
void RemoveAbandonedUniqueFiles(const std::string& path);

// Creates a new file of its own beside `path`, as CreateUniqueStream does; its name goes to
// `created`.
using UniqueStreamCreator =
    std::function<std::unique_ptr<TStream>(const std::string& path, std::string& created)>;
// Where a careful save of `path` writes: where its links lead in the end. Empty when what stands
// there is to be left as it is: a file this program may not write, anything but a regular file, a
// loop of links.
std::string SaveTarget(const std::string& path);
// Writes the file at `path` the careful way: `write` fills a new file of its own beside the save's
// target (made by `create`, CreateUniqueStream when empty, with the old file's permission bits),
// which takes the old file's place only once it is complete and on the disk, and then the folder's
// new name is flushed too. Two programs saving at once never share a file, a failed or cut-off
// save leaves the old file as it was, and what earlier saves killed midway left behind is
// removed. A link stays a link. False on failure or when there is no target, `write` answering
// false included.
bool SaveFileSafely(const std::string& path, const std::function<bool(TStream&)>& write,
                    const UniqueStreamCreator& create = nullptr);

// Where the system keeps its users' program data ($XDG_DATA_HOME or $HOME/.local/share, %APPDATA%);
// no trailing separator. Empty when it cannot be determined.
std::string GetUserAppDir();
// Creates the folder and its missing parents; true when it exists afterwards.
bool CreateFolders(const std::string& path);
// The names of what the folder holds, in no order; empty when it cannot be read.
std::vector<std::string> NamesInFolder(const std::string& path);
// Replaces `to` by `from` in one step; false on failure.
bool RenameFile(const std::string& from, const std::string& to);
bool DeleteFile(const std::string& path);
// Copies the bytes of `from` to `to`, replacing what `to` held; false on failure.
bool CopyFileBytes(const std::string& from, const std::string& to);
// Flushes the folder's list of names to the disk, so a rename in it survives a power cut; false
// on failure.
bool SyncFolder(const std::string& path);

// The CRC-32 of the bytes (zlib's, as PNG and zip files have it), for a file that checks itself
// whole.
std::uint32_t Crc32(const char* bytes, std::size_t size);
