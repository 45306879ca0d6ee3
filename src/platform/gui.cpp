// The start-up dialog's shared part: the gadgets and their state, kept here for every kit; the
// kit of the back end (dialog/kit.h) shows them and waits for the player.
#include "platform/gui.h"

#include <algorithm>
#include <vector>

#include "platform/backend.h"
#include "platform/dialog/kit.h"
#include "platform/video/frame_log.h"

using platform_internal::backend;
using platform_internal::Gadgets;

namespace {

// Keeps the table of the dialog's gadgets, keyed by rising ids, and passes changes on to the back
// end's kit, which shows them and waits for the player. The create calls go through AddGadget, and
// later calls find the record by its id and quietly do nothing for an id that is not there. Button
// state and the contents of text lines are kept in the records, while a field's current text is
// asked of the kit. A window must exist before its children, which name it or a panel as parent.
Gadget nextGadget = 1;

const DialogKit& Kit() {
  return backend->dialog();
}

Gadget AddGadget(const std::string& kind, const std::string& label, int x, int y, int width,
                 int height, Gadget parent, const std::string& text = "", int maxLength = 0) {
  const Gadget id = nextGadget++;
  Gadgets()[id] = {kind, label, x, y, width, height, parent, "", false, nullptr, text, maxLength};
  // The record is stored before the kit hears of it, so the kit can look the new id up in
  // Gadgets().
  Kit().made(id);
  return id;
}

// Radio buttons and check boxes keep a state of their own.
bool IsToggle(const GadgetRecord& record) {
  return record.kind == "radio" || record.kind == "check";
}

}  // namespace

Gadget CreateGuiWindow(const std::string& title, int width, int height) {
  // Parent 0 marks the top of a tree; WindowOf stops climbing there.
  return AddGadget("window", title, 0, 0, width, height, 0);
}

Gadget CreatePanel(const std::string& label, int x, int y, int width, int height, Gadget parent) {
  return AddGadget("panel", label, x, y, width, height, parent);
}

Gadget CreateRadioButton(const std::string& label, int x, int y, int width, int height,
                         Gadget parent) {
  return AddGadget("radio", label, x, y, width, height, parent);
}

Gadget CreateCheckBox(const std::string& label, int x, int y, int width, int height,
                      Gadget parent) {
  return AddGadget("check", label, x, y, width, height, parent);
}

Gadget CreatePushButton(const std::string& label, int x, int y, int width, int height,
                        Gadget parent) {
  return AddGadget("button", label, x, y, width, height, parent);
}

Gadget CreateTextField(const std::string& label, int x, int y, int width, int height, int maxLength,
                       Gadget parent) {
  return AddGadget("field", label, x, y, width, height, parent, "", maxLength);
}

Gadget CreateTextLine(const std::string& text, int x, int y, int width, int height, Gadget parent) {
  // The text is also the label, so FindByLabel goes on finding the line by its first text after
  // SetGadgetText has changed it.
  return AddGadget("text", text, x, y, width, height, parent, text);
}

void SetGadgetTooltip(Gadget gadget, const std::string& tooltip) {
  auto found = Gadgets().find(gadget);
  if (found == Gadgets().end()) return;
  found->second.tooltip = tooltip;
  Kit().tooltipSet(gadget);
}

GuiEvent WaitGuiEvent() {
  const GuiEvent event = Kit().wait(nullptr);
  if (event.kind == GuiEventKind::kGadgetAction) frame_log::Event("gadget");
  return event;
}

bool ButtonSelected(Gadget button) {
  auto found = Gadgets().find(button);
  if (found == Gadgets().end() || !IsToggle(found->second)) return false;
  return Kit().selected(button);
}

void SetButtonState(Gadget button, bool selected) {
  auto found = Gadgets().find(button);
  if (found == Gadgets().end() || !IsToggle(found->second)) return;
  // Only selecting a radio button touches its group; clearing one leaves the group with none
  // selected.
  if (found->second.kind == "radio" && selected)
    platform_internal::SelectRadio(button);
  else
    found->second.selected = selected;
  Kit().stateSet(button);
}

std::string GadgetText(Gadget gadget) {
  auto found = Gadgets().find(gadget);
  if (found == Gadgets().end()) return "";
  if (found->second.kind == "field") return Kit().text(gadget);
  return found->second.kind == "text" ? found->second.text : "";
}

void SetGadgetText(Gadget gadget, const std::string& text) {
  auto found = Gadgets().find(gadget);
  if (found == Gadgets().end()) return;
  GadgetRecord& record = found->second;
  if (record.kind == "field")
    record.text = platform_internal::CutToLength(text, record.maxLength);
  else if (record.kind == "text")
    record.text = text;
  else
    return;
  Kit().textSet(gadget);
}

// The ids are collected before any is erased, because WindowOf needs the whole chain of parents.
// With window 1, panel 2 and radio button 3, erasing 1 and 2 first would make WindowOf(3) stop at
// 2, and 3 would stay behind. The kit is told first, while the records still exist.
void FreeGadget(Gadget window) {
  if (!Gadgets().contains(window)) return;
  Kit().freeing(window);
  std::vector<Gadget> freed;
  for (const auto& [id, record] : Gadgets())
    if (platform_internal::WindowOf(id) == window) freed.push_back(id);
  for (Gadget id : freed) Gadgets().erase(id);
}

namespace platform_internal {

std::map<Gadget, GadgetRecord>& Gadgets() {
  static std::map<Gadget, GadgetRecord> gadgets;
  return gadgets;
}

// Climbs the parents until one is 0; an id without a record comes back unchanged.
Gadget WindowOf(Gadget id) {
  for (auto found = Gadgets().find(id); found != Gadgets().end() && found->second.parent;
       found = Gadgets().find(id))
    id = found->second.parent;
  return id;
}

Gadget FindByLabel(const std::string& label) {
  for (const auto& [id, record] : Gadgets())
    if (record.label == label) return id;
  return 0;
}

// The id must belong to an existing gadget, since [] would add an empty record for an unknown one.
void SelectRadio(Gadget radio) {
  const Gadget parent = Gadgets()[radio].parent;
  for (auto& [id, record] : Gadgets())
    if (record.kind == "radio" && record.parent == parent) record.selected = id == radio;
}

// A negative length counts as 0 and gives an empty string; "abcdef" cut to 4 gives "abcd". The
// length counts bytes.
std::string CutToLength(const std::string& text, int maxLength) {
  return text.substr(0, static_cast<std::size_t>(std::max(maxLength, 0)));
}

void SetGuiWindowIcon(const unsigned char* rgba, int width, int height) {
  Kit().icon(rgba, width, height);
}

// Ids start again at 1, so a handle kept from before may name a different gadget afterwards.
void ResetGui() {
  Kit().reset();
  Gadgets().clear();
  nextGadget = 1;
}

}  // namespace platform_internal
