#include "platform/stream.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#define ZK_FILENO _fileno
#define ZK_FSYNC _commit
#define ZK_FSTAT _fstat
#define ZK_OPEN _open
#define ZK_FDOPEN _fdopen
#define ZK_CLOSE _close
#define ZK_CREATE_NEW (_O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY)
using ZkStat = struct _stat;
#else
#include <unistd.h>
#define ZK_FILENO fileno
#define ZK_FSYNC fsync
#define ZK_FSTAT fstat
#define ZK_OPEN open
#define ZK_FDOPEN fdopen
#define ZK_CLOSE close
#define ZK_CREATE_NEW (O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC)
using ZkStat = struct stat;
#endif

namespace {

// The size of an open file, or -1 when it is a folder (or cannot be asked).
long OpenFileSize(std::FILE* file) {
  ZkStat info{};
  if (ZK_FSTAT(ZK_FILENO(file), &info) != 0) return -1;
  if ((info.st_mode & S_IFMT) == S_IFDIR) return -1;
  return static_cast<long>(info.st_size);
}

std::filesystem::path FsPath(const std::string& path) {
  return std::filesystem::path(PlatformPath(path));
}

}  // namespace

TStream::TStream(std::FILE* file) : file_(file) {
  if (file_) size_ = std::max(0L, OpenFileSize(file_));
}

TStream::~TStream() {
  Close();
}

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
  std::uint32_t value =
      static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
      static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return static_cast<std::int32_t>(value);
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
  return position < 0 || position >= size_;
}

bool TStream::Sync() {
  if (!file_) return false;
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  return ok && ZK_FSYNC(ZK_FILENO(file_)) == 0;
}

bool TStream::Close() {
  if (!file_) return true;
  // Buffered bytes only meet a full disk here, so every failure since the open counts.
  bool ok = std::fflush(file_) == 0;
  ok = !std::ferror(file_) && ok;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

std::string PlatformPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

namespace {

// A stream on a regular file opened in the mode; nullptr for a folder or what cannot be opened.
std::unique_ptr<TStream> OpenStream(const std::string& path, const char* mode) {
  std::FILE* file = std::fopen(PlatformPath(path).c_str(), mode);
  if (!file) return nullptr;
  if (OpenFileSize(file) < 0) {
    std::fclose(file);
    return nullptr;
  }
  return std::make_unique<TStream>(file);
}

}  // namespace

std::unique_ptr<TStream> ReadStream(const std::string& path) {
  return OpenStream(path, "rb");
}

std::unique_ptr<TStream> WriteStream(const std::string& path) {
  return OpenStream(path, "wb");
}

std::unique_ptr<TStream> CreateUniqueStream(const std::string& path, std::string& created) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device entropy;
  std::mt19937 pick(entropy());
  std::uniform_int_distribution<int> letter(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = PlatformPath(path) + ".";
    for (int i = 0; i < 6; ++i) name.push_back(kLetters[letter(pick)]);
    // Exclusive creation: a name another program is writing is never opened twice.
    const int fd = ZK_OPEN(name.c_str(), ZK_CREATE_NEW, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return nullptr;
    }
    std::FILE* file = ZK_FDOPEN(fd, "wb");
    if (!file) {
      ZK_CLOSE(fd);
      DeleteFile(name);
      return nullptr;
    }
    created = name;
    return std::make_unique<TStream>(file);
  }
  return nullptr;
}

bool SaveFileSafely(const std::string& path, const std::function<bool(TStream&)>& write,
                    const UniqueStreamCreator& create) {
  std::string temporary;
  std::unique_ptr<TStream> stream =
      create ? create(path, temporary) : CreateUniqueStream(path, temporary);
  if (!stream) return false;
  bool ok = write(*stream);
  ok = ok && stream->Sync();
  ok = stream->Close() && ok;
  if (!ok || !RenameFile(temporary, path)) {
    DeleteFile(temporary);
    return false;
  }
  // The new name itself must reach the disk too, or a power cut could bring the old file back.
  SyncFolder(FsPath(path).parent_path().string());
  return true;
}

std::string GetUserAppDir() {
  auto fromEnv = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    return value ? value : "";
  };
  std::string dir;
#ifdef _WIN32
  dir = fromEnv("APPDATA");
#else
  auto absolute = [](const std::string& path) { return !path.empty() && path[0] == '/'; };
  std::string xdg = fromEnv("XDG_DATA_HOME");
  std::string home = fromEnv("HOME");
  if (absolute(xdg)) {
    dir = xdg;
  } else if (absolute(home)) {
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    dir = (home == "/" ? "" : home) + "/.local/share";
  }
#endif
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

bool CreateFolders(const std::string& path) {
  std::error_code error;
  auto folder = FsPath(path);
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error);
}

bool RenameFile(const std::string& from, const std::string& to) {
  std::error_code error;
  std::filesystem::rename(FsPath(from), FsPath(to), error);
  return !error;
}

bool DeleteFile(const std::string& path) {
  std::error_code error;
  auto file = FsPath(path);
  if (std::filesystem::is_directory(file, error)) return false;
  return std::filesystem::remove(file, error) && !error;
}

bool CopyFileBytes(const std::string& from, const std::string& to) {
  std::error_code error;
  std::filesystem::copy_file(FsPath(from), FsPath(to),
                             std::filesystem::copy_options::overwrite_existing, error);
  return !error;
}

bool SyncFolder(const std::string& path) {
#ifdef _WIN32
  (void)path;
  return true;
#else
  const int fd = open(PlatformPath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
#endif
}
