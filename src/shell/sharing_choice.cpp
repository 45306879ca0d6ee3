/*
 * Builds the dialog's sharing rows from the sharing globals and, once Play is pressed, checks them
 * and stores them back. SharingChoiceHeight and AddSharingChoice both test sharingServer, so it
 * must not change between sizing the window and adding the rows.
 */
#include "shell/sharing_choice.h"

#include <string>

#include "online/sharing.h"
#include "shell/settings_file.h"

namespace {

// The message line is the lowest gadget and ends 78 + 30 = 108 below `top`; moving it down means
// raising this too.
constexpr int kRowsHeight = 110;

}  // namespace

int SharingChoiceHeight() {
  return sharingServer.empty() ? 0 : kRowsHeight;
}

SharingChoice AddSharingChoice(Gadget window, int top) {
  if (sharingServer.empty()) return {};
  SharingChoice choice;
  choice.box = CreateCheckBox("Share my results", 44, top, 160, 27, window);
  SetGadgetTooltip(choice.box, "Sends every game with a score above 0 to " + sharingServer);
  SetButtonState(choice.box, sharingOn != 0);
  // The field's label sits above it.
  choice.field = CreateTextField("Name to share under", 44, top + 48, 120, 25, 8, window);
  SetGadgetTooltip(choice.field, "1 to 8 letters, as the hall of fame takes them");
  SetGadgetText(choice.field, sharingName);
  choice.message = CreateTextLine("", 8, top + 78, 198, 30, window);
  return choice;
}

bool TakeSharingChoice(const SharingChoice& choice, bool saveServer) {
  bool save = saveServer;
  if (choice.box) {
    const int on = ButtonSelected(choice.box) ? 1 : 0;
    const std::string name = ShareableName(GadgetText(choice.field));
    if (on && name.empty()) {
      SetGadgetText(choice.message, "Type a name of 1 to 8 letters to share under.");
      return false;
    }
    // With the box clear, a name the hall of fame would not take leaves the one kept before.
    const std::string kept = name.empty() ? sharingName : name;
    // Compared before the assignments below, which would hide any difference. Without a server
    // this block is skipped, so only `saveServer` can cause a write.
    save = save || on != sharingOn || kept != sharingName;
    sharingOn = on;
    sharingName = kept;
  }
  if (save) SaveSharingSettings(saveServer);
  return true;
}
