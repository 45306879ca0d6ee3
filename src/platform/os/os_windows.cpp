// The operating-system functions for Windows. Paths arrive as UTF-8 and go to the system's wide
// (UTF-16) calls, so a user or folder name in any script works.
#include <fcntl.h>
#include <io.h>
#include <shlobj.h>
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// windows.h makes CopyFile and ReplaceFile macros for its own calls; ours are plain names.
#undef CopyFile
#undef ReplaceFile

#include "platform/os/os.h"

namespace os {

namespace {

std::atomic<void (*)()> terminationRequest{nullptr};

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                      wide.data(), length);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                      nullptr, nullptr);
  return text;
}

// A C stream on the handle of a regular file on a disk; nullptr (and the handle closed) for a
// folder, a pipe, a device or a console.
std::FILE* StreamOn(HANDLE handle, int flags, const char* mode) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(handle);
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, mode);
  if (!file) _close(fd);
  return file;
}

HANDLE FileHandle(std::FILE* file) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

// "C:\..." or "\\server\...": a relative folder in the variable is no place to keep anything.
bool Absolute(const std::wstring& path) {
  return (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) ||
         path.starts_with(L"\\\\");
}

std::wstring FromEnv(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  if (length == 0 || length >= size) return {};
  value.resize(length);
  return value;
}

// A logged-off or shut-down Windows ends the program soon after these calls return, so each
// waits (a bounded time) for the game to save its table and end the program itself.
constexpr DWORD kSaveTime = 10000;

void RequestTerminationAndWait() {
  if (auto request = terminationRequest.load()) request();
  Sleep(kSaveTime);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    if (auto request = terminationRequest.load()) request();
    return TRUE;
  }
  RequestTerminationAndWait();  // the console closes, or the user logs off, or Windows shuts down
  return TRUE;
}

// A window program hears of a log-off or shut-down through its top-level windows: this hidden one,
// with a thread of its own, so that it answers whatever the game's own thread is doing.
LRESULT CALLBACK SessionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERYENDSESSION) return TRUE;
  if (message == WM_ENDSESSION) {
    if (wParam) RequestTerminationAndWait();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The hidden window's title, the program's name, and its class's name; set before its thread
// starts.
std::wstring sessionWindowTitle;
std::wstring sessionWindowClass;

DWORD WINAPI WatchSession(LPVOID) {
  WNDCLASSW type{};
  type.lpfnWndProc = SessionWindowProc;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = sessionWindowClass.c_str();
  if (!RegisterClassW(&type)) return 1;
  if (!CreateWindowExW(0, type.lpszClassName, sessionWindowTitle.c_str(), WS_POPUP, 0, 0, 0, 0,
                       nullptr, nullptr, type.hInstance, nullptr))
    return 1;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}

}  // namespace

std::FILE* OpenForReading(const std::string& path, bool& missing) {
  missing = false;
  const std::wstring wide = Wide(path);
  if (wide.empty()) return nullptr;
  HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return nullptr;
  }
  return StreamOn(handle, _O_RDONLY, "rb");
}

std::FILE* OpenForWriting(const std::string& path) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) return nullptr;
  HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return StreamOn(handle, _O_WRONLY, "wb");
}

std::FILE* CreateNewFile(const std::string& path, bool& nameTaken) {
  nameTaken = false;
  const std::wstring wide = Wide(path);
  if (wide.empty()) return nullptr;
  // CREATE_NEW: a name another program is writing is never opened twice. While the handle is
  // open, RemoveAbandonedFile's exclusive open fails; sharing deletion lets the save rename it,
  // sharing writing lets CopyFile fill it.
  HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    nameTaken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    return nullptr;
  }
  std::FILE* file = StreamOn(handle, _O_WRONLY, "wb");
  if (!file) DeleteFileW(wide.c_str());
  return file;
}

// Only a file that nobody holds open can be opened without sharing; it goes when closed.
bool RemoveAbandonedFile(const std::string& path) {
  if (KindOf(path) == FileKind::kOther) return false;
  const std::wstring wide = Wide(path);
  HANDLE handle = CreateFileW(wide.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

std::int64_t OpenFileSize(std::FILE* file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(FileHandle(file), &info)) return -1;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  return static_cast<std::int64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
}

bool SyncFile(std::FILE* file) {
  return FlushFileBuffers(FileHandle(file)) != 0;
}

// Windows keeps a folder's names on the disk with the rename itself (ReplaceFile below writes
// through); a folder cannot be flushed on its own.
bool SyncFolder(const std::string&) {
  return true;
}

// A rename over the old name, which Windows makes in one step. The save renames its new file while
// it still holds it open (so no other save takes it for a leftover), which the file's sharing of
// deletion allows; ReplaceFileW would refuse a file that is open.
bool ReplaceFile(const std::string& from, const std::string& to) {
  const std::wstring source = Wide(from), target = Wide(to);
  return !source.empty() && !target.empty() &&
         MoveFileExW(source.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool RemoveFile(const std::string& path) {
  const std::wstring wide = Wide(path);
  return !wide.empty() && DeleteFileW(wide.c_str()) != 0;
}

// Byte by byte, because `to` may be a file that CreateNewFile holds open, which CopyFileW
// cannot open a second time.
bool CopyFile(const std::string& from, const std::string& to) {
  const std::wstring source = Wide(from), target = Wide(to);
  if (source.empty() || target.empty()) return false;
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE in = CreateFileW(source.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  HANDLE out = CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = out != INVALID_HANDLE_VALUE;
  char buffer[65536];
  for (DWORD got = 0; ok;) {
    ok = ReadFile(in, buffer, sizeof buffer, &got, nullptr) != 0;
    if (!ok || got == 0) break;
    DWORD put = 0;
    ok = WriteFile(out, buffer, got, &put, nullptr) != 0 && put == got;
  }
  CloseHandle(in);
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  return ok;
}

std::vector<std::string> FolderNames(const std::string& path) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((Wide(path) + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

namespace {

// The start of a symbolic link's reparse data (the system's REPARSE_DATA_BUFFER, which only the
// driver kit's headers declare).
struct SymbolicLinkData {
  ULONG tag;
  USHORT dataLength, reserved;
  USHORT substituteOffset, substituteLength, printOffset, printLength;
  ULONG flags;
  WCHAR names[1];
};

// Where the symbolic link leads, as written in it (relative or not); empty when `path` is no
// symbolic link or its target cannot be read.
std::wstring LinkTarget(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return {};
  HANDLE link = CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (link == INVALID_HANDLE_VALUE) return {};
  std::vector<unsigned char> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD got = 0;
  const bool read = DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
                                    static_cast<DWORD>(buffer.size()), &got, nullptr) != 0;
  CloseHandle(link);
  const auto* data = reinterpret_cast<const SymbolicLinkData*>(buffer.data());
  if (!read || got < offsetof(SymbolicLinkData, names) || data->tag != IO_REPARSE_TAG_SYMLINK)
    return {};
  // The print name is the path as the user gave it; the substitute name the system's own form.
  const bool print = data->printLength > 0;
  const std::size_t offset = print ? data->printOffset : data->substituteOffset;
  const std::size_t length = print ? data->printLength : data->substituteLength;
  if (offsetof(SymbolicLinkData, names) + offset + length > got) return {};
  std::wstring target(data->names + offset / sizeof(WCHAR), length / sizeof(WCHAR));
  if (!print && target.starts_with(L"\\??\\")) target.erase(0, 4);
  if (target.empty()) return {};
  // A relative target starts from the link's own folder.
  if (data->flags & SYMLINK_FLAG_RELATIVE) {
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash != std::wstring::npos) target = path.substr(0, slash + 1) + target;
  }
  return target;
}

}  // namespace

// Symbolic links are followed as on Linux, so that a save replaces the file a link leads to and
// the link stays a link. (Other reparse points, such as a cloud drive's, the system follows.)
std::string FollowLinks(const std::string& path) {
  std::wstring current = Wide(path);
  if (current.empty()) return path;
  for (int hop = 0; hop < 40; ++hop) {
    const std::wstring next = LinkTarget(current);
    if (next.empty()) return Utf8(current);
    current = next;
  }
  return "";
}

FileKind KindOf(const std::string& path) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) return FileKind::kOther;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileKind::kNone
                                                                          : FileKind::kOther;
  }
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return FileKind::kOther;
  return attributes & FILE_ATTRIBUTE_READONLY ? FileKind::kReadOnly : FileKind::kWritable;
}

// The new file takes the access list of the game's folder, as every file made there does; a file
// the player made read-only is never replaced at all.
bool CopyPermissions(const std::string&, const std::string&) {
  return true;
}

bool CreateFolders(const std::string& path) {
  const std::filesystem::path folder(Wide(path));
  if (folder.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error);
}

// %APPDATA% when it names an absolute folder, else the roaming application-data folder that the
// system knows for the user.
std::string AppDataFolder() {
  const std::wstring fromEnv = FromEnv(L"APPDATA");
  if (Absolute(fromEnv)) return Utf8(fromEnv);
  PWSTR known = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &known) == S_OK)
    folder = Utf8(known);
  CoTaskMemFree(known);
  return folder;
}

std::string ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return "";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // cut off: a longer buffer
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return "";
  return Utf8(path.substr(0, slash + 1));
}

// Windows finds a window's program by itself; the dialog's windows keep FLTK's own class there.
std::string ProgramFileName() {
  return "";
}

bool SetWorkingFolder(const std::string& path) {
  const std::wstring wide = Wide(path);
  return !wide.empty() && SetCurrentDirectoryW(wide.c_str()) != 0;
}

void CatchTerminationRequests(void (*request)(), const std::string& program) {
  const bool first = terminationRequest.exchange(request) == nullptr;
  if (!first) return;
  sessionWindowTitle = Wide(program);
  sessionWindowClass = sessionWindowTitle + L"SessionWatch";
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  if (HANDLE thread = CreateThread(nullptr, 0, WatchSession, nullptr, 0, nullptr))
    CloseHandle(thread);
}

std::int64_t ProcessCpuTime() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  auto ticks = [](const FILETIME& time) {
    return static_cast<std::int64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
  };
  return (ticks(kernel) + ticks(user)) * 100;  // FILETIME counts 100 ns
}

// Windows shows its GPUs only through the graphics drivers themselves.
bool GpuDeviceVisible() {
  return true;
}

// Minimise and maximise buttons take about 90 of a 220-pixel dialog's width, which cut its title
// off after a few letters.
void LeaveOnlyTheCloseButton(const std::string& title) {
  struct Search {
    std::wstring title;
    HWND found;
  } search{Wide(title), nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        auto* search = reinterpret_cast<Search*>(data);
        wchar_t text[256] = {};
        GetWindowTextW(window, text, 256);
        if (search->title != text) return TRUE;
        search->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (!search.found) return;
  const LONG_PTR style = GetWindowLongPtrW(search.found, GWL_STYLE);
  SetWindowLongPtrW(search.found, GWL_STYLE, style & ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  SetWindowPos(search.found, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A program with windows gets standard handles only when its starter redirected them (to a file
// or a pipe); started from a command prompt or PowerShell it has none, and writes to the
// starter's console. UTF-8 goes to a file or pipe as it is, and to a console as UTF-16.
bool WriteToTerminal(const std::string& text, bool error, const std::string& program) {
  HANDLE out = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  bool console = false;
  if (!out || out == INVALID_HANDLE_VALUE) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) {
      const std::wstring wide = Wide(text);
      MessageBoxW(nullptr, wide.c_str(), Wide(program).c_str(),
                  MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
      return true;
    }
    out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    console = true;
  }
  bool ok = false;
  DWORD mode = 0;
  if (GetConsoleMode(out, &mode)) {
    std::wstring wide;
    for (const wchar_t c : Wide(text)) {
      if (c == L'\n') wide += L'\r';
      wide += c;
    }
    DWORD put = 0;
    ok = WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &put, nullptr) != 0 &&
         put == wide.size();
  } else {
    DWORD put = 0;
    ok = WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &put, nullptr) != 0 &&
         put == text.size();
  }
  if (console) CloseHandle(out);
  return ok;
}

// Windows has no manual pages: the README beside the program tells the keys and the files.
bool HasManualPages() {
  return false;
}

int SilenceStandardError() {
  std::fflush(stderr);
  const int nowhere = _open("NUL", _O_WRONLY);
  if (nowhere < 0) return -1;
  const int saved = _dup(_fileno(stderr));
  if (saved >= 0) _dup2(nowhere, _fileno(stderr));
  _close(nowhere);
  return saved;
}

void RestoreStandardError(int saved) {
  if (saved < 0) return;
  std::fflush(stderr);
  _dup2(saved, _fileno(stderr));
  _close(saved);
}

}  // namespace os
