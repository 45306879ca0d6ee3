// A small GUI kit for the start-up dialog: windows, group panels, radio and push buttons, check
// boxes.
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
void SetGadgetTooltip(Gadget gadget, const std::string& tooltip);
// Waits for the next event; shows the windows created so far first.
GuiEvent WaitGuiEvent();
// Whether a radio button is selected or a check box ticked.
bool ButtonSelected(Gadget button);
// Selects or clears a radio button (the others of its group cleared) or ticks or clears a check
// box.
void SetButtonState(Gadget button, bool selected);
// Frees the window with all its gadgets.
void FreeGadget(Gadget window);
