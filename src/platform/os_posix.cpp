// The operating-system functions for Linux and other POSIX systems.
#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/os.h"

namespace os {

namespace {

// Null until CatchTerminationRequests sets it; the signal handler does nothing while it is null.
void (*terminationRequest)() = nullptr;

void OnTerminationSignal(int) {
  if (terminationRequest) terminationRequest();
}

// getenv returns null for an unset variable, and a std::string must not be built from null.
std::string FromEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool Absolute(const std::string& path) {
  return !path.empty() && path[0] == '/';
}

}  // namespace

std::FILE* OpenForReading(const std::string& path) {
  return std::fopen(path.c_str(), "rb");
}

std::FILE* OpenForWriting(const std::string& path) {
  return std::fopen(path.c_str(), "wb");
}

std::FILE* CreateNewFile(const std::string& path, bool& nameTaken) {
  // Exclusive creation: a name another program is writing is never opened twice.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  // errno means something only after a failed open. Other failures, such as a missing folder,
  // leave nameTaken false, so the caller can tell them from a name in use.
  nameTaken = fd < 0 && errno == EEXIST;
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  // fdopen takes over the descriptor only when it succeeds. After a failure the descriptor must be
  // closed here, and the empty file just created would keep the name occupied.
  if (!file) {
    close(fd);
    unlink(path.c_str());
  }
  return file;
}

std::int64_t OpenFileSize(std::FILE* file) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) return -1;
  return static_cast<std::int64_t>(info.st_size);
}

bool SyncFile(std::FILE* file) {
  // fsync sees only what has reached the kernel, so the caller must fflush the stream first.
  return fsync(fileno(file)) == 0;
}

// A new or renamed file's name is stored in its folder, so syncing the file alone may not preserve
// the name.
bool SyncFolder(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

// An existing target is replaced in one step; a rename across file systems fails.
bool ReplaceFile(const std::string& from, const std::string& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return !error;
}

bool RemoveFile(const std::string& path) {
  std::error_code error;
  // remove would also delete an empty folder.
  if (std::filesystem::is_directory(path, error)) return false;
  // remove returns false without an error when nothing was there, so a missing file counts as not
  // removed.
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
  // create_directories returns false for a folder that already exists, so the result comes from
  // looking for it.
  return std::filesystem::is_directory(path, error);
}

// $XDG_DATA_HOME, else $HOME/.local/share; only absolute paths count.
std::string AppDataFolder() {
  const std::string xdg = FromEnv("XDG_DATA_HOME");
  if (Absolute(xdg)) return xdg;
  std::string home = FromEnv("HOME");
  if (!Absolute(home)) return "";
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  // "/home/me//" gives "/home/me/.local/share", and "/" gives "/.local/share" without a doubled
  // slash.
  return (home == "/" ? "" : home) + "/.local/share";
}

std::string ProgramFolder() {
  char* base = SDL_GetBasePath();
  if (!base) return "";
  // SDL allocated the string, so it is copied before being freed.
  std::string folder = base;
  SDL_free(base);
  return folder;
}

bool SetWorkingFolder(const std::string& path) {
  return chdir(path.c_str()) == 0;
}

void CatchTerminationRequests(void (*request)()) {
  // Stored before the handlers go in, so an early signal already finds it.
  terminationRequest = request;
  std::signal(SIGTERM, OnTerminationSignal);
  std::signal(SIGINT, OnTerminationSignal);
  std::signal(SIGHUP, OnTerminationSignal);
}

std::int64_t ProcessCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  // Nanoseconds: 2 s and 5 ns give 2000000005. The cast comes first so that the product is
  // computed in 64 bits.
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A GPU that the kernel drives: a DRM device, or NVIDIA's own.
bool GpuDeviceVisible() {
#if defined(__linux__)
  std::error_code error;
  // Without /dev/dri the error overload yields an empty range instead of throwing, and the check
  // below decides.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("renderD") || name.starts_with("card")) return true;
  }
  return std::filesystem::exists("/dev/nvidia0", error);
#else
  return true;
#endif
}

}  // namespace os
