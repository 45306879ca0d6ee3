// The start-up dialog's GUI kit in a browser page. The page shows the dialog itself, with the
// same texts, before the program starts (Play is the gesture that lets the page start the sound
// and the browser's full screen), and hands the player's answer to the program: the label of the
// chosen radio button, or nothing, and the labels of the ticked check boxes. Waiting for the
// dialog's next event gives that answer as the clicks it stands for.
#include <emscripten.h>

#include <cstdio>
#include <map>
#include <vector>

#include "platform/backend.h"
#include "platform/gui.h"

namespace {

struct GadgetInfo {
  std::string kind;
  std::string label;
  Gadget parent;
  bool selected = false;
};

std::map<Gadget, GadgetInfo> gadgets;
Gadget nextGadget = 1;
bool answered = false;

// The label of the screen mode chosen on the page (Module.screenMode), cut to the buffer's size;
// empty when none was chosen.
EM_JS(void, PageScreenMode, (char* buffer, int size),
      { stringToUTF8(Module["screenMode"] || "", buffer, size); });

std::string ChosenMode() {
  char mode[64] = {};
  PageScreenMode(mode, sizeof mode);
  return mode;
}

// The labels of the check boxes ticked on the page (Module.ticked), one a line.
EM_JS(void, PageTicked, (char* buffer, int size),
      { stringToUTF8((Module["ticked"] || []).join("\n"), buffer, size); });

bool TickedOnPage(const std::string& label) {
  char ticked[256] = {};
  PageTicked(ticked, sizeof ticked);
  const std::string lines = std::string("\n") + ticked + "\n";
  return lines.find("\n" + label + "\n") != std::string::npos;
}

Gadget AddGadget(const std::string& kind, const std::string& label, Gadget parent) {
  const Gadget id = nextGadget++;
  gadgets[id] = {kind, label, parent};
  return id;
}

}  // namespace

Gadget CreateGuiWindow(const std::string& title, int, int) {
  return AddGadget("window", title, 0);
}

Gadget CreatePanel(const std::string& label, int, int, int, int, Gadget parent) {
  return AddGadget("panel", label, parent);
}

Gadget CreateRadioButton(const std::string& label, int, int, int, int, Gadget parent) {
  return AddGadget("radio", label, parent);
}

Gadget CreateCheckBox(const std::string& label, int, int, int, int, Gadget parent) {
  return AddGadget("check", label, parent);
}

Gadget CreatePushButton(const std::string& label, int, int, int, int, Gadget parent) {
  return AddGadget("button", label, parent);
}

// The page shows the tooltips.
void SetGadgetTooltip(Gadget, const std::string&) {}

// The page's answer comes once: the chosen radio button, then Play. Any later wait is a close.
GuiEvent WaitGuiEvent() {
  if (answered) return {GuiEventKind::kWindowClose, 0};
  answered = true;
  const std::string mode = ChosenMode();
  bool found = mode.empty();
  for (auto& [id, info] : gadgets)
    if (info.kind == "radio" && info.label == mode) found = info.selected = true;
  for (auto& [id, info] : gadgets)
    if (info.kind == "check") info.selected = TickedOnPage(info.label);
  // A page whose texts no longer match the program's must not pass for a choice of a window.
  if (!found) std::fprintf(stderr, "The start-up dialog has no screen mode \"%s\"\n", mode.c_str());
  for (const auto& [id, info] : gadgets)
    if (info.kind == "button") return {GuiEventKind::kGadgetAction, id};
  return {GuiEventKind::kWindowClose, 0};
}

bool ButtonSelected(Gadget button) {
  auto found = gadgets.find(button);
  return found != gadgets.end() && found->second.selected;
}

// The page's answer replaces what is set before it.
void SetButtonState(Gadget button, bool selected) {
  auto found = gadgets.find(button);
  if (found != gadgets.end()) found->second.selected = selected;
}

void FreeGadget(Gadget window) {
  std::vector<Gadget> freed;
  for (const auto& [id, info] : gadgets) {
    Gadget top = id;
    for (auto found = gadgets.find(top); found != gadgets.end() && found->second.parent;
         found = gadgets.find(top))
      top = found->second.parent;
    if (top == window) freed.push_back(id);
  }
  for (Gadget id : freed) gadgets.erase(id);
}

namespace platform_internal {

// The page's icon is the game's icon already.
void SetGuiWindowIcon(const unsigned char*, int, int) {}

void ResetGui() {
  gadgets.clear();
  nextGadget = 1;
  answered = false;
}

}  // namespace platform_internal
