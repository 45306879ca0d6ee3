// What a kit of the start-up dialog does with the gadgets that the shared gui.cpp keeps, as one
// table. One kit is linked per build: FLTK's (fltk.cpp) on the desktop, the page's (web.cpp) in
// the browser; the headless back end answers from a test's script instead.
#pragma once

#include <map>
#include <string>

#include "platform/gui.h"

// A gadget as gui.cpp keeps it.
struct GadgetRecord {
  std::string kind;  // "window", "panel", "radio", "check", "button", "field", "text"
  std::string label;
  int x, y, width, height;
  Gadget parent;
  std::string tooltip;
  bool selected = false;   // a radio button selected, a check box ticked (as last told)
  void* widget = nullptr;  // the kit's own
  std::string text;        // a field's text (as last told) or the words of a line of text
  int maxLength = 0;       // a field's
};

struct DialogKit {
  // The gadget was added to the records: make its widget.
  void (*made)(Gadget gadget);
  // The gadget's tooltip, or its selection as the records hold it, changed.
  void (*tooltipSet)(Gadget gadget);
  void (*stateSet)(Gadget gadget);
  // The text of a field or a line of text, as the records hold it, changed.
  void (*textSet)(Gadget gadget);
  // Waits for the next event; shows the windows made so far first. `whileWaiting`, when given,
  // is called again and again while nothing has come.
  GuiEvent (*wait)(void (*whileWaiting)());
  // Whether the radio button is selected or the check box ticked, as the player left it.
  bool (*selected)(Gadget gadget);
  // A field's text as the player left it.
  std::string (*text)(Gadget gadget);
  // Does what the event would on the gadget, as the player would: a click on a button, the close
  // box of a window; any other event is only posted.
  void (*act)(GuiEventKind kind, Gadget gadget);
  // The window is about to be freed with its gadgets.
  void (*freeing)(Gadget window);
  // The icon of the dialog's windows, as RGBA pixels.
  void (*icon)(const unsigned char* rgba, int width, int height);
  // Forgets everything.
  void (*reset)();
};

namespace platform_internal {

// The gadgets made so far, by id.
std::map<Gadget, GadgetRecord>& Gadgets();
// The window the gadget lies in.
Gadget WindowOf(Gadget gadget);
// The first gadget with the label; 0 for none.
Gadget FindByLabel(const std::string& label);
// Selects the radio button and clears the others of its group in the records.
void SelectRadio(Gadget radio);
// The text as a field of that maximum length holds it.
std::string CutToLength(const std::string& text, int maxLength);
// Whether the system asked the program to end (system.cpp; backend.h says it too, but a kit's
// toolkit may bring in a system's headers that clash with the drawing's names): a kit's wait
// gives way to it.
bool TerminationRequested();
// The icon of the dialog's windows, where the game window has none; the dialog forgotten whole.
void SetGuiWindowIcon(const unsigned char* rgba, int width, int height);
void ResetGui();

}  // namespace platform_internal

// The kit linked into this build.
const DialogKit& LinkedDialogKit();
