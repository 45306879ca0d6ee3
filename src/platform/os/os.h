// What differs from one operating system to the next, as plain functions. Each system has one
// file that makes them: os_posix.cpp, os_windows.cpp. Paths are UTF-8 with "/" between names.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace os {

// Opens an existing regular file for reading bytes, never waiting: a named pipe or a device in
// its place is refused at once. nullptr when it cannot be opened; `missing` tells whether that
// was only because nothing of that name exists.
std::FILE* OpenForReading(const std::string& path, bool& missing);
// Creates or empties a regular file and opens it for writing bytes, never waiting; nullptr when
// it cannot be opened (or is no regular file).
std::FILE* OpenForWriting(const std::string& path);
// Creates a file that did not exist and opens it for writing bytes. nullptr when it cannot be
// created; `nameTaken` tells whether only the name was in the way, so another may do. The file
// is locked while it stays open, so that RemoveAbandonedFile leaves it alone; the lock holds
// across a rename of the open file.
std::FILE* CreateNewFile(const std::string& path, bool& nameTaken);
// Removes a regular file unless some running program holds it open and locked from
// CreateNewFile; true when it was removed.
bool RemoveAbandonedFile(const std::string& path);
// The size in bytes of an open file; -1 for a folder or when it cannot be told.
std::int64_t OpenFileSize(std::FILE* file);
// Sends what the system still holds of the file (fflush it first) to the disk; false on failure.
bool SyncFile(std::FILE* file);
// Sends the folder's list of names to the disk, so a rename in it survives a power cut; false on
// failure.
bool SyncFolder(const std::string& path);
// Puts `from` in the place of `to` in one step, replacing what `to` was; `from` may still be open
// (from CreateNewFile). False on failure.
bool ReplaceFile(const std::string& from, const std::string& to);
// Removes a file (never a folder); false when nothing was removed.
bool RemoveFile(const std::string& path);
// Copies the bytes of `from` to `to`, replacing what `to` held; false on failure.
bool CopyFile(const std::string& from, const std::string& to);
// Creates the folder and its missing parents; true when it exists afterwards.
bool CreateFolders(const std::string& path);
// The names in the folder; empty when it cannot be read.
std::vector<std::string> FolderNames(const std::string& path);

// Where symbolic links starting at `path` lead in the end: `path` itself when it is no link;
// the last target need not exist. Empty for a loop of links.
std::string FollowLinks(const std::string& path);
enum class FileKind {
  kNone,      // nothing of that name
  kWritable,  // a regular file this program may write
  kReadOnly,  // a regular file this program may not write
  kOther,     // a folder, a pipe, a device, or what cannot be asked about
};
// What stands at the path, links followed.
FileKind KindOf(const std::string& path);
// Gives the file `to` the permission bits that `from` has; false on failure.
bool CopyPermissions(const std::string& from, const std::string& to);

// Where programs keep their users' data, with no trailing separator (before the game's own
// folder is added); empty when it cannot be told.
std::string AppDataFolder();
// The folder the program was started from; empty when it cannot be told.
std::string ProgramFolder();
// The program's file name without its folder, which the desktop groups its windows by on X11;
// empty where it cannot be told, and on Windows.
std::string ProgramFileName();
// Makes the folder the working directory; false on failure.
bool SetWorkingFolder(const std::string& path);

// From now on `request` is called when the system asks the program to end (a signal, a log-off);
// it may run at any moment, so it may only set a lock-free flag. `program` names what the system
// may show of the watch (Windows: its hidden window).
void CatchTerminationRequests(void (*request)(), const std::string& program);

// CPU time the process has used so far, in nanoseconds.
std::int64_t ProcessCpuTime();
// False when the system shows no graphics processor that the kernel drives (a virtual machine,
// a container); true wherever that cannot be told.
bool GpuDeviceVisible();

// Where the system draws a window's title bar itself (Windows), the window of this program with
// the title keeps only its close button: a small dialog's title then fits beside it.
void LeaveOnlyTheCloseButton(const std::string& title);

// Writes the text to the standard output, or with `error` to the standard error, as
// WriteToTerminal (system.h) says, a message box titled `program` where there are neither; false
// when not all of it got there.
bool WriteToTerminal(const std::string& text, bool error, const std::string& program);
// Whether the system keeps manual pages.
bool HasManualPages();

// From here on, what is written to the standard error stream goes nowhere, until
// RestoreStandardError(the value returned); -1 when nothing changed.
int SilenceStandardError();
void RestoreStandardError(int saved);

}  // namespace os
