// Polled keyboard and mouse. Keys are Windows virtual-key codes. Every query first processes the
// pending window-system events, so a loop that only asks stays responsive.
#pragma once

#include <string>

constexpr int kKeyBackspace = 8;
constexpr int kKeyReturn = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyF1 = 112;
constexpr int kKeyM = 77;
constexpr int kKeyN = 78;
constexpr int kKeyP = 80;
constexpr int kKeyY = 89;

// Presses of the key since the last question about it; asking clears the count. Auto-repeat
// does not count.
int KeyHit(int key);
bool KeyDown(int key);
// The next typed character (Latin-1; 8 for Backspace, 13 for Return), or 0 when none is queued.
int GetChar();
// Forgets every pending press, key state and typed character, and a file dropped.
void FlushKeys();

int MouseX();
int MouseY();
bool MouseDown(int button);

// Where a game controller's sticks take the pointer: the pointing stick puts it on the line from
// (x, y) in the stick's direction, as far out as the box allows; the moving stick keeps it in the
// box. Set each frame by a screen that aims.
void SetStickAim(int x, int y, int left, int top, int right, int bottom);

// A game controller's buttons stand for keys and the mouse's left button, by a table of the
// program's own that SetPadStandIns hands in: a row's button stands for `key` (a key, or
// kPadMouseLeft) where the current screen reads `reads` (a key, kAskedMouse or kAskedCharacters)
// and `alsoReads`, but not `unlessReads`. The first row that applies when the button goes down is
// the one it stands for until it comes up. A held row presses its key once the button has been
// held for a second on the screen where it went down. Without a table the buttons stand for
// nothing; the sticks and the d-pad move the pointer all the same.
enum PadButton {
  kPadA,
  kPadB,
  kPadX,
  kPadY,
  kPadBack,
  kPadStart,
  kPadUp,
  kPadDown,
  kPadLeft,
  kPadRight,
  kPadTrigger,  // the right trigger, pulled at least half way
  kPadButtonCount
};
constexpr int kPadMouseLeft = -1;  // a stand-in for the mouse's left button, not a key
constexpr int kPadNone = -2;
struct PadStandIn {
  PadButton button;
  int key;
  int reads;
  int alsoReads = kPadNone;
  int unlessReads = kPadNone;
  bool held = false;
};
// The rows stay the caller's and must outlive their use.
void SetPadStandIns(const PadStandIn* rows, int count);

// What the game asked about since the table was last cleared, one byte each, set to 1 when
// asked: the keys by their code (KeyHit, KeyDown), the typed characters (GetChar) at 0 and the
// mouse at 1 (no key has either code). A page around the program reads and clears it to offer
// on screen the keys the current screen reads.
constexpr int kAskedInputSize = 256;
constexpr int kAskedCharacters = 0;
constexpr int kAskedMouse = 1;
unsigned char* AskedInput();

// The path of the file dropped onto the window since the last question (the last one when
// several came), or empty when none came. Not part of the game's recorded input.
std::string DroppedFile();
// A host around the program that takes dropped files itself (a browser page) writes the path of
// one here, ending in a zero byte, and the next DroppedFile hands it over and clears the box.
constexpr int kDroppedFileBoxSize = 1024;
char* DroppedFileBox();

// Whether the window was asked to close since the last question (cleared by asking). A
// termination request from the system (SIGTERM, SIGINT, the session ending) answers true from
// then on at every question.
bool AppTerminate();
// Whether the system asked the program to end; unlike AppTerminate this ignores the window's
// close box, for waits that must not answer it yet still let the program end.
bool AppTerminationRequested();
