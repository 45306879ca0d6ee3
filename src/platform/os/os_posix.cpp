// The operating-system functions for Linux and other POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/os/os.h"

namespace os {

namespace {

void (*terminationRequest)() = nullptr;

void OnTerminationSignal(int) {
  if (terminationRequest) terminationRequest();
}

std::string FromEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool Absolute(const std::string& path) {
  return !path.empty() && path[0] == '/';
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file open under the name is still the one the name stands for.
bool StillNamed(int fd, const std::string& path) {
  struct stat opened {
  }, named{};
  return fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 && SameFile(opened, named);
}

// Opens without blocking, so a named pipe with nobody at its other end cannot hold the program
// up, and keeps only a regular file.
std::FILE* OpenRegularFile(const std::string& path, int flags, const char* mode, bool& missing) {
  const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  missing = fd < 0 && errno == ENOENT;
  if (fd < 0) return nullptr;
  struct stat info {};
  std::FILE* file = nullptr;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
    file = fdopen(fd, mode);
  if (!file) close(fd);
  return file;
}

}  // namespace

std::FILE* OpenForReading(const std::string& path, bool& missing) {
  return OpenRegularFile(path, O_RDONLY, "rb", missing);
}

std::FILE* OpenForWriting(const std::string& path) {
  bool missing = false;
  return OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC, "wb", missing);
}

std::FILE* CreateNewFile(const std::string& path, bool& nameTaken) {
  // Exclusive creation: a name another program is writing is never opened twice.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  nameTaken = fd < 0 && errno == EEXIST;
  if (fd < 0) return nullptr;
  // A clean-up of another program may have found the file between its creation and the lock,
  // and removed it: then the name counts as taken, and the caller tries another. Where the file
  // system knows no locks the file stays unlocked.
  flock(fd, LOCK_EX);
  if (!StillNamed(fd, path)) {
    close(fd);
    nameTaken = true;
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    unlink(path.c_str());
    close(fd);
  }
  return file;
}

bool RemoveAbandonedFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == EACCES)
    fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // The lock is free only when no program holds the file open from CreateNewFile; the name
  // must still be the file's, not another's made since.
  struct stat info {};
  const bool abandoned = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                         flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, path);
  const bool removed = abandoned && unlink(path.c_str()) == 0;
  close(fd);
  return removed;
}

std::int64_t OpenFileSize(std::FILE* file) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) return -1;
  return static_cast<std::int64_t>(info.st_size);
}

bool SyncFile(std::FILE* file) {
  return fsync(fileno(file)) == 0;
}

bool SyncFolder(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

bool ReplaceFile(const std::string& from, const std::string& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return !error;
}

bool RemoveFile(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return false;
  return std::filesystem::remove(path, error) && !error;
}

bool CopyFile(const std::string& from, const std::string& to) {
  std::error_code error;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
  return !error;
}

bool CreateFolders(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return std::filesystem::is_directory(path, error);
}

std::vector<std::string> FolderNames(const std::string& path) {
  std::vector<std::string> names;
  DIR* folder = opendir(path.c_str());
  if (!folder) return names;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(folder);
  return names;
}

std::string FollowLinks(const std::string& path) {
  std::string current = path;
  // As many links as the system itself follows before it calls it a loop.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    char target[4096];
    const ssize_t length = readlink(current.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return "";
    const std::string next(target, static_cast<std::size_t>(length));
    // A relative target starts from the link's own folder.
    const std::size_t slash = current.rfind('/');
    current =
        next[0] == '/' || slash == std::string::npos ? next : current.substr(0, slash + 1) + next;
  }
  return "";
}

FileKind KindOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return errno == ENOENT ? FileKind::kNone : FileKind::kOther;
  if (!S_ISREG(info.st_mode)) return FileKind::kOther;
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? FileKind::kWritable
                                                                  : FileKind::kReadOnly;
}

bool CopyPermissions(const std::string& from, const std::string& to) {
  struct stat info {};
  return stat(from.c_str(), &info) == 0 && chmod(to.c_str(), info.st_mode & 07777) == 0;
}

// $XDG_DATA_HOME, else $HOME/.local/share; only absolute paths count.
std::string AppDataFolder() {
  const std::string xdg = FromEnv("XDG_DATA_HOME");
  if (Absolute(xdg)) return xdg;
  std::string home = FromEnv("HOME");
  if (!Absolute(home)) return "";
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return (home == "/" ? "" : home) + "/.local/share";
}

namespace {

// The program's own file, from the kernel's link to it; empty where there is none.
std::string ProgramPath() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? "" : path.string();
}

}  // namespace

std::string ProgramFolder() {
#if defined(__EMSCRIPTEN__)
  // The browser's file system holds the program's files at its root.
  return "/";
#else
  const std::string path = ProgramPath();
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
#endif
}

std::string ProgramFileName() {
  const std::string path = ProgramPath();
  return path.substr(path.rfind('/') + 1);
}

bool SetWorkingFolder(const std::string& path) {
  return chdir(path.c_str()) == 0;
}

void CatchTerminationRequests(void (*request)(), const std::string&) {
  terminationRequest = request;
  std::signal(SIGTERM, OnTerminationSignal);
  std::signal(SIGINT, OnTerminationSignal);
  std::signal(SIGHUP, OnTerminationSignal);
}

std::int64_t ProcessCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A GPU that the kernel drives: a DRM device, or NVIDIA's own.
bool GpuDeviceVisible() {
#if defined(__linux__)
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("renderD") || name.starts_with("card")) return true;
  }
  return std::filesystem::exists("/dev/nvidia0", error);
#else
  return true;
#endif
}

// The window manager draws the title bar.
void LeaveOnlyTheCloseButton(const std::string&) {}

bool WriteToTerminal(const std::string& text, bool error, const std::string&) {
  std::FILE* stream = error ? stderr : stdout;
  // A full disk or a closed pipe shows only at the flush.
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  return std::fflush(stream) == 0 && written && !std::ferror(stream);
}

bool HasManualPages() {
  return true;
}

int SilenceStandardError() {
  std::fflush(stderr);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0) return -1;
  const int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved >= 0) dup2(nowhere, STDERR_FILENO);
  close(nowhere);
  return saved;
}

void RestoreStandardError(int saved) {
  if (saved < 0) return;
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
}

}  // namespace os
