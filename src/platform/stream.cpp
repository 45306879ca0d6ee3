/*
 * Wraps a C file handle in a stream with fixed byte rules, and builds crash-resistant saving on
 * top of it. The openers turn a path into a handle through the os layer, and the stream then owns
 * that handle until it is closed. A careful save resolves its target, clears leftovers, fills a
 * uniquely named file beside the target, syncs it, renames it over the old file and then syncs the
 * folder. That order matters, because the old file stays in place until the new bytes are on the
 * disk.
 */
#include "platform/stream.h"

#include <zlib.h>

#include <algorithm>
#include <random>
#include <string_view>

#include "platform/os/os.h"

// The size is taken once, here, and Eof measures against it; a size that cannot be had (negative)
// counts as 0. A null file is accepted: reads then throw, writes fail and Eof answers true.
TStream::TStream(std::FILE* file) : file_(file) {
  if (file_) size_ = static_cast<long>(std::max<std::int64_t>(0, os::OpenFileSize(file_)));
}

TStream::~TStream() {
  Close();
}

// "ab\r\ncd" gives "ab" and leaves the position at "c". At the end of the file the result is an
// empty string, the same as for a blank line, so a caller tells the two apart with Eof.
std::string TStream::ReadLine() {
  std::string line;
  if (!file_) throw TStreamReadException();
  for (;;) {
    int byte = std::fgetc(file_);
    if (byte == EOF) {
      if (std::ferror(file_)) throw TStreamReadException();
      break;  // the end of the file ends the line
    }
    if (byte == '\n' || byte == 0) break;
    if (byte == '\r') continue;
    line.push_back(static_cast<char>(byte));
  }
  return line;
}

std::int32_t TStream::ReadInt() {
  unsigned char bytes[4];
  if (!file_ || std::fread(bytes, 1, 4, file_) != 4) throw TStreamReadException();
  // Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more would not
  // fit a signed int. Bytes 2C 01 00 00 give 300, and FF FF FF FF give -1.
  std::uint32_t value =
      static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
      static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return static_cast<std::int32_t>(value);
}

std::string TStream::ReadBytes(std::size_t count) {
  if (!file_) throw TStreamReadException();
  std::string bytes;
  char buffer[4096];
  // The string grows only by what was really read, so a huge count on a short file does not
  // reserve that much memory. A count of 5000 is read as 4096 bytes, then 904.
  while (bytes.size() < count) {
    const std::size_t got =
        std::fread(buffer, 1, std::min(sizeof buffer, count - bytes.size()), file_);
    if (got == 0) {
      if (std::ferror(file_)) throw TStreamReadException();
      break;
    }
    bytes.append(buffer, got);
  }
  return bytes;
}

// True means only that the C library took the bytes, perhaps into its buffer; a full disk may
// first show in Sync or Close.
bool TStream::WriteBytes(const std::string& bytes) {
  return file_ && std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

bool TStream::WriteLine(const std::string& text) {
  if (!file_) return false;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) return false;
  return std::fwrite("\r\n", 1, 2, file_) == 2;
}

void TStream::WriteInt(std::int32_t value) {
  auto bits = static_cast<std::uint32_t>(value);
  unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                            static_cast<unsigned char>(bits >> 16),
                            static_cast<unsigned char>(bits >> 24)};
  if (!file_ || std::fwrite(bytes, 1, 4, file_) != 4) throw TStreamWriteException();
}

bool TStream::Eof() {
  if (!file_) return true;
  // A file that shrank after it was opened ends where its bytes end, so a reader that loops
  // until the end cannot loop for ever.
  if (std::feof(file_)) return true;
  long position = std::ftell(file_);
  // A failed ftell counts as the end, so a reading loop stops instead of spinning.
  return position < 0 || position >= size_;
}

bool TStream::Sync() {
  if (!file_) return false;
  // The error flag is sticky, so a write that failed earlier also fails the sync.
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  return ok && os::SyncFile(file_);
}

bool TStream::Close() {
  if (!file_) return true;
  // Buffered bytes only meet a full disk here, so every failure since the open counts.
  bool ok = std::fflush(file_) == 0;
  // The flag has to be read before fclose, which ends the handle's life. The calls stand left of
  // "&& ok" so that the file is closed even after a failed flush.
  ok = !std::ferror(file_) && ok;
  ok = std::fclose(file_) == 0 && ok;
  // Makes a second Close, such as the destructor's, do nothing.
  file_ = nullptr;
  return ok;
}

std::uint32_t Crc32(const char* bytes, std::size_t size) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(size)));
}

// Converting a path twice changes nothing, so the functions here can pass already converted paths
// to each other.
std::string PlatformPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

namespace {

// A stream on the file; nullptr for a folder or what could not be opened.
std::unique_ptr<TStream> StreamOn(std::FILE* file) {
  // Takes over the handle: it ends up either closed here or owned by the stream.
  if (!file) return nullptr;
  if (os::OpenFileSize(file) < 0) {
    std::fclose(file);
    return nullptr;
  }
  return std::make_unique<TStream>(file);
}

}  // namespace

std::unique_ptr<TStream> ReadStream(const std::string& path, bool* missing) {
  bool notThere = false;
  std::unique_ptr<TStream> stream = StreamOn(os::OpenForReading(PlatformPath(path), notThere));
  if (missing) *missing = notThere;
  return stream;
}

std::unique_ptr<TStream> WriteStream(const std::string& path) {
  return StreamOn(os::OpenForWriting(PlatformPath(path)));
}

namespace {

// A unique name is the path, a dot, six random letters and digits and the mark: nobody names a
// file of their own like that, so the clean-up never takes a player's "scores.dat.backup".
constexpr std::string_view kUniqueLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kUniqueLength = 6;
constexpr std::string_view kUniqueMark = ".zirkulon-tmp";

}  // namespace

std::unique_ptr<TStream> CreateUniqueStream(const std::string& path, std::string& created) {
  std::random_device entropy;
  std::mt19937 pick(entropy());
  std::uniform_int_distribution<std::size_t> letter(0, kUniqueLetters.size() - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = PlatformPath(path) + ".";
    for (std::size_t i = 0; i < kUniqueLength; ++i) name.push_back(kUniqueLetters[letter(pick)]);
    name += kUniqueMark;
    bool nameTaken = false;
    std::FILE* file = os::CreateNewFile(name, nameTaken);
    if (!file) {
      // Only a taken name is worth another try; any other failure, such as a folder that cannot be
      // written, would meet the next name too.
      if (nameTaken) continue;
      return nullptr;
    }
    created = name;
    return std::make_unique<TStream>(file);
  }
  return nullptr;
}

void RemoveAbandonedUniqueFiles(const std::string& path) {
  const std::string full = PlatformPath(path);
  // "saves/a.dat" gives the folder "saves" and the prefix "a.dat."; "/a.dat" gives "/", and a bare
  // "a.dat" gives ".".
  const std::size_t slash = full.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : full.substr(0, slash);
  const std::string prefix = full.substr(slash + 1) + ".";  // npos + 1 is 0
  for (const std::string& name : os::FolderNames(folder)) {
    // The exact length keeps prefix and mark from overlapping and leaves just six characters
    // between them. For "scores.dat" that is 11 + 6 + 13 = 30.
    if (name.size() != prefix.size() + kUniqueLength + kUniqueMark.size() ||
        !name.starts_with(prefix) || !name.ends_with(kUniqueMark))
      continue;
    const std::string letters = name.substr(prefix.size(), kUniqueLength);
    if (letters.find_first_not_of(kUniqueLetters) != std::string::npos) continue;
    os::RemoveAbandonedFile(folder + "/" + name);
  }
}

std::string SaveTarget(const std::string& path) {
  const std::string target = os::FollowLinks(PlatformPath(path));
  if (target.empty()) return "";
  const os::FileKind kind = os::KindOf(target);
  // A target that does not exist yet is fine, as the save then creates it.
  return kind == os::FileKind::kNone || kind == os::FileKind::kWritable ? target : "";
}

bool SaveFileSafely(const std::string& path, const std::function<bool(TStream&)>& write,
                    const UniqueStreamCreator& create) {
  const std::string target = SaveTarget(path);
  if (target.empty()) return false;
  // Works on the resolved target, not on the path given, because the unique files are made beside
  // the target.
  RemoveAbandonedUniqueFiles(target);
  std::string temporary;
  std::unique_ptr<TStream> stream =
      create ? create(target, temporary) : CreateUniqueStream(target, temporary);
  if (!stream) return false;
  // On a first save there is no old file to take permissions from.
  if (os::KindOf(target) == os::FileKind::kWritable) os::CopyPermissions(target, temporary);
  // The sync comes before the rename, or a power cut could leave the new name on incomplete
  // contents. If the writer or the sync fails, the rename is skipped and the old file is
  // untouched.
  bool ok = write(*stream) && stream->Sync();
  // Renamed while still open: until then, no other program's save takes it for a leftover.
  ok = ok && RenameFile(temporary, target);
  // Closed on both outcomes, and before the deletion below.
  stream->Close();
  if (!ok) {
    DeleteFile(temporary);
    return false;
  }
  // The new name itself must reach the disk too, or a power cut could bring the old file back.
  SyncFolder(target.substr(0, target.rfind('/')));
  return true;
}

// Stripping stops at one character, so a root folder "/" stays as it is.
std::string GetUserAppDir() {
  std::string dir = os::AppDataFolder();
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

bool CreateFolders(const std::string& path) {
  return os::CreateFolders(PlatformPath(path));
}

std::vector<std::string> NamesInFolder(const std::string& path) {
  return os::FolderNames(PlatformPath(path));
}

bool RenameFile(const std::string& from, const std::string& to) {
  return os::ReplaceFile(PlatformPath(from), PlatformPath(to));
}

bool DeleteFile(const std::string& path) {
  return os::RemoveFile(PlatformPath(path));
}

bool CopyFileBytes(const std::string& from, const std::string& to) {
  return os::CopyFile(PlatformPath(from), PlatformPath(to));
}

bool SyncFolder(const std::string& path) {
  return os::SyncFolder(PlatformPath(path));
}
