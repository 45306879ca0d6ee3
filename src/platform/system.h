// System services: title, clock, sleep, random numbers, pointer, icon, ending the program.
#pragma once

#include <cstdint>
#include <string>

// Sets up the chosen back end and makes the program's own folder the working directory.
void StartPlatform();
// Chooses, before StartPlatform, a platform with no window and no sound whose clock moves only
// with the frames and the sleeps: for a run of the game that nobody watches, as fast as the
// machine allows. Images still load (their shapes collide), but nothing is drawn.
void UseSilentPlatform();

// The program's name, for what the platform says on its own: the start of an error's lines, the
// title of a message box. Handed in first thing, before anything can go wrong.
void SetProgramName(const std::string& name);
const std::string& ProgramName();

void SetAppTitle(const std::string& title);
const std::string& AppTitle();

int MilliSecs();
// Milliseconds from `earlier` to `later` on the clock, right across the clock's 32-bit wrap
// (after about 24.8 days of uptime), where a plain subtraction would overflow.
inline int MilliSecsBetween(int earlier, int later) {
  return static_cast<int>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier));
}
void Delay(int milliseconds);

// A generator of uniform integers that gives the same sequence for the same seed everywhere.
void SeedRnd(int seed);
// A uniform integer from low to high inclusive.
int Rand(int low, int high);
// The generator's whole state, to go on later exactly where it stands now.
std::uint64_t RandState();
void SetRandState(std::uint64_t state);

void HidePointer();
// Makes the first image of an .ico file the game window's big icon; a missing or unreadable
// file is ignored.
void SetWindowIcon(const std::string& path);

// Writes the text for whoever started the program from a command line: to the standard output,
// or with `error` to the standard error; where a program with windows has neither (Windows), to
// the console it was started from, else in a message box. False when not all of it got there.
bool WriteToTerminal(const std::string& text, bool error);
// Whether the system keeps manual pages: the help points to one there, to the README elsewhere.
bool SystemHasManualPages();

// Ends the program with the status.
[[noreturn]] void EndProgram(int status);
// Stops the program with exit status 1 after showing the message (stderr and, where a display
// exists, a message box).
[[noreturn]] void FatalError(const std::string& message);
