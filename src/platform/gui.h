// A small GUI kit for the start-up dialog: windows, group panels, radio and push buttons, check
// boxes, one-line text fields and lines of text.
#pragma once

#include <string>

using Gadget = int;  // 0 is no gadget

enum class GuiEventKind { kWindowClose, kAppTerminate, kGadgetAction, kOther };

struct GuiEvent {
  GuiEventKind kind;
  Gadget source;
};

// A window with a title bar and close box, centred on the desktop, of the given outer size.
Gadget CreateGuiWindow(const std::string& title, int width, int height);
Gadget CreatePanel(const std::string& label, int x, int y, int width, int height, Gadget parent);
// Radio buttons with the same parent are exclusive; none is selected at first.
Gadget CreateRadioButton(const std::string& label, int x, int y, int width, int height,
                         Gadget parent);
// A check box toggles at each click; it is clear at first.
Gadget CreateCheckBox(const std::string& label, int x, int y, int width, int height, Gadget parent);
Gadget CreatePushButton(const std::string& label, int x, int y, int width, int height,
                        Gadget parent);
// A one-line text field with its label above it, taking at most `maxLength` characters; empty at
// first.
Gadget CreateTextField(const std::string& label, int x, int y, int width, int height, int maxLength,
                       Gadget parent);
// A line of text, such as a short message, that SetGadgetText changes.
Gadget CreateTextLine(const std::string& text, int x, int y, int width, int height, Gadget parent);
void SetGadgetTooltip(Gadget gadget, const std::string& tooltip);
// Waits for the next event; shows the windows created so far first.
GuiEvent WaitGuiEvent();
// Whether a radio button is selected or a check box ticked.
bool ButtonSelected(Gadget button);
// Selects or clears a radio button (the others of its group cleared) or ticks or clears a check
// box.
void SetButtonState(Gadget button, bool selected);
// The text of a field as the player left it, or of a line of text; "" for other gadgets.
std::string GadgetText(Gadget gadget);
// Puts the text into a field (cut to its maximum length) or a line of text.
void SetGadgetText(Gadget gadget, const std::string& text);
// Frees the window with all its gadgets.
void FreeGadget(Gadget window);
