// Controls of the headless back end, for tests: off-screen rendering, a virtual clock that
// advances 1000/60 ms per flip and by every sleep, scripted input, recorded audio and a scripted
// start-up dialog. Nothing here is used by the game itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gui.h"

struct WebTransport;

namespace headless {

// Thrown by EndProgram and FatalError under the headless back end, so a test can watch a whole
// run of the program end.
struct ProgramExit {
  int status;
  std::string message;
};

// Chooses the headless back end and resets its clock, input, audio log, hooks and dialog script.
// Call before StartPlatform.
void Start();
// Closes graphics and audio and forgets everything, ready for the next Start.
void Stop();

// The program's folder that StartPlatform makes the working directory, in place of the test
// program's own.
void SetProgramFolder(const std::string& path);

// Drawing and clearing do nothing while on, for runs that only need the game's logic; collision
// layers still work.
void DrawNothing(bool on);

int FlipCount();
// The files of the images drawn since the last flip, in order (for the flip hook): they tell
// which screen the frame belongs to.
const std::vector<std::string>& FrameImages();
// Called at the end of every flip with the number of flips so far.
void OnFlip(std::function<void(int flip)> hook);
// Called after every sleep with the virtual clock.
void OnDelay(std::function<void(int clock)> hook);
void AdvanceClock(int milliseconds);

// The transport that runs the network's requests from now on, until the next Start: a scripted
// one, or the build's own for tests of it. Without one every request is answered "no network".
void UseWebTransport(const WebTransport& transport);

// Input, delivered as the window system would.
void PressKey(int key);  // down and up
void SetKeyDown(int key, bool down, bool autoRepeat = false);
void TypeText(const std::string& latin1);
void MoveMouse(int x, int y);
void SetMouseButton(int button, bool down);
void RequestClose();
// A file dropped onto the window.
void DropFile(const std::string& path);
void RequestTerminate();
// The window loses the focus, or gains it again.
void ChangeFocus(bool lost = true);

// Audio record: "load", "play", "cue", "volume", "pause", "unpause", "stop", and "music" for the
// music's volume.
struct AudioEvent {
  std::string op;
  std::string file;  // the sound's file name as loaded; empty for "music"
  int channel;       // 0 for loads and "music"
  float value;       // the volume for "volume" and "music"
  int sequence;      // shared with the image loads, to tell which came first
};
const std::vector<AudioEvent>& AudioLog();

// The dialog's answers: each event the next WaitGuiEvent returns. A kGadgetAction on a radio
// button selects it, one on a check box toggles it, one on a text field types the step's text
// there in place of what it held. An empty script answers kWindowClose. With the
// real dialog on, the steps are carried out as clicks on the real FLTK widgets (a display is
// needed).
struct GuiScriptStep {
  GuiEventKind kind;
  std::string gadgetLabel;  // the source, found by its label
  std::string text = "";    // typed into a field
};
void ScriptGui(std::vector<GuiScriptStep> steps);
void UseRealDialog(bool on);
// Called whenever the program waits for the dialog's next event, before the event is taken.
void OnGuiWait(std::function<void()> hook);
// Labels of the gadgets created so far, with their geometry, in creation order.
struct GuiGadgetRecord {
  std::string kind;  // "window", "panel", "radio", "check", "button", "field", "text"
  std::string label;
  int x, y, width, height;
  std::string parentLabel;
  std::string tooltip;
  bool selected;     // a radio button selected, a check box ticked
  std::string text;  // a field's text, a line of text's words
};
std::vector<GuiGadgetRecord> GuiGadgets();

// Images loaded so far, in order, with their handle.
struct ImageLoadRecord {
  std::string path;
  int flags;
  float handleX, handleY;
  int flipsBefore;
  int sequence;  // shared with the audio record, to tell which came first
};
const std::vector<ImageLoadRecord>& ImageLoads();

}  // namespace headless
