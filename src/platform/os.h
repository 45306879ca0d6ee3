// What differs from one operating system to the next, as plain functions. Each system has one
// file that makes them: os_posix.cpp, os_windows.cpp. Paths are UTF-8 with "/" between names.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace os {

// Opens a file for reading bytes; nullptr when it cannot be opened.
std::FILE* OpenForReading(const std::string& path);
// Creates or empties a file and opens it for writing bytes; nullptr when it cannot be opened.
std::FILE* OpenForWriting(const std::string& path);
// Creates a file that did not exist and opens it for writing bytes. nullptr when it cannot be
// created; `nameTaken` tells whether that was only because something of that name exists.
std::FILE* CreateNewFile(const std::string& path, bool& nameTaken);
// The size in bytes of an open file; -1 for a folder or when it cannot be told.
std::int64_t OpenFileSize(std::FILE* file);
// Sends what the system still holds of the file (fflush it first) to the disk; false on failure.
bool SyncFile(std::FILE* file);
// Sends the folder's list of names to the disk, so a rename in it survives a power cut; false on
// failure.
bool SyncFolder(const std::string& path);
// Puts `from` in the place of `to` in one step, replacing what `to` was; false on failure.
bool ReplaceFile(const std::string& from, const std::string& to);
// Removes a file (never a folder); false when nothing was removed.
bool RemoveFile(const std::string& path);
// Copies the bytes of `from` to `to`, replacing what `to` held; false on failure.
bool CopyFile(const std::string& from, const std::string& to);
// Creates the folder and its missing parents; true when it exists afterwards.
bool CreateFolders(const std::string& path);

// Where programs keep their users' data, with no trailing separator (before the game's own
// folder is added); empty when it cannot be told.
std::string AppDataFolder();
// The folder the program was started from; empty when it cannot be told.
std::string ProgramFolder();
// Makes the folder the working directory; false on failure.
bool SetWorkingFolder(const std::string& path);

// From now on `request` is called when the system asks the program to end (a signal, a log-off);
// it may run at any moment, so it may only set a lock-free flag.
void CatchTerminationRequests(void (*request)());

// CPU time the process has used so far, in nanoseconds.
std::int64_t ProcessCpuTime();
// False when the system shows no graphics processor that the kernel drives (a virtual machine,
// a container); true wherever that cannot be told.
bool GpuDeviceVisible();

}  // namespace os
