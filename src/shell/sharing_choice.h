// The start-up dialog's sharing part: whether the player shares finished games on the shared hall
// of fame, and under which name. Shown only when a server is set.
#pragma once

#include "platform/gui.h"

// The height the part adds to the dialog: 0 without a server.
int SharingChoiceHeight();

struct SharingChoice {
  Gadget box = 0, field = 0, message = 0;  // 0 without a server
};

// Adds the box and the name's field to the window, from the row at `top` down, as the settings
// left them; nothing without a server.
SharingChoice AddSharingChoice(Gadget window, int top);

// Takes the player's choice when Play is pressed and writes it to the settings file when it
// changed (or always when `saveServer`, for a server given on the command line). A ticked box
// without a name the hall of fame takes is refused: false, with a message in the dialog, and
// nothing taken.
bool TakeSharingChoice(const SharingChoice& choice, bool saveServer);
