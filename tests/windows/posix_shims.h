// The few POSIX calls that the tests use and Windows lacks, for the tests' Windows build (made
// part of every test file there). The tests point the game's data folder at a folder of their own
// through XDG_DATA_HOME, as on Linux; on Windows the game reads %APPDATA%, so that variable
// follows.
#pragma once

extern "C" {
int setenv(const char* name, const char* value, int overwrite);
int unsetenv(const char* name);
char* mkdtemp(char* pattern);
}
