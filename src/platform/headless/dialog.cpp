// The start-up dialog under the headless back end: answered from a test's script, or the real
// dialog of this build with the script's steps carried out as the player's clicks.
#include <deque>
#include <functional>

#include "platform/dialog/kit.h"
#include "platform/headless/headless.h"
#include "platform/headless/records.h"

using platform_internal::FindByLabel;
using platform_internal::Gadgets;

namespace headless_backend {
namespace {

std::deque<headless::GuiScriptStep> script;
bool realDialog = false;
std::function<void()> waitHook;

void Nothing(Gadget) {}
void NoIcon(const unsigned char*, int, int) {}
void NoReset() {}

// A click on a scripted radio button selects it; one on a check box toggles it. A field has its
// text set already (TypeInto).
void Act(GuiEventKind kind, Gadget id) {
  if (kind != GuiEventKind::kGadgetAction || !id) return;
  GadgetRecord& record = Gadgets()[id];
  if (record.kind == "radio") platform_internal::SelectRadio(id);
  if (record.kind == "check") record.selected = !record.selected;
}

// A step on a field types its text there, in place of what it held, as far as the field takes it.
void TypeInto(const headless::GuiScriptStep& step, Gadget id) {
  auto found = Gadgets().find(id);
  if (step.kind != GuiEventKind::kGadgetAction || found == Gadgets().end() ||
      found->second.kind != "field")
    return;
  found->second.text = platform_internal::CutToLength(step.text, found->second.maxLength);
  Dialog().textSet(id);
}

// The next step as the event; an empty script closes the dialog.
GuiEvent NextScriptedEvent(void (*)()) {
  if (waitHook) waitHook();
  if (script.empty()) return {GuiEventKind::kWindowClose, platform_internal::WindowOf(1)};
  const headless::GuiScriptStep step = script.front();
  script.pop_front();
  const Gadget id = FindByLabel(step.gadgetLabel);
  TypeInto(step, id);
  Act(step.kind, id);
  return {step.kind, id};
}

bool Selected(Gadget id) {
  return Gadgets()[id].selected;
}

std::string Text(Gadget id) {
  return Gadgets()[id].text;
}

constexpr DialogKit kScriptedKit = {Nothing,           Nothing,  Nothing, Nothing,
                                    NextScriptedEvent, Selected, Text,    Act,
                                    Nothing,           NoIcon,   NoReset};

// Carries out the next scripted step on the real widgets, as a click would.
void ClickNextStep() {
  if (script.empty()) return;
  const headless::GuiScriptStep step = script.front();
  script.pop_front();
  const Gadget id = FindByLabel(step.gadgetLabel);
  TypeInto(step, id);
  LinkedDialogKit().act(step.kind, id);
}

GuiEvent WaitForTheRealDialog(void (*)()) {
  if (waitHook) waitHook();
  return LinkedDialogKit().wait(ClickNextStep);
}

// The real kit, waiting while the script clicks.
DialogKit RealKitUnderScript() {
  DialogKit kit = LinkedDialogKit();
  kit.wait = WaitForTheRealDialog;
  return kit;
}

}  // namespace

const DialogKit& Dialog() {
  static const DialogKit realUnderScript = RealKitUnderScript();
  return realDialog ? realUnderScript : kScriptedKit;
}

void ResetDialog() {
  script.clear();
  realDialog = false;
  waitHook = nullptr;
}

}  // namespace headless_backend

namespace headless {

void ScriptGui(std::vector<GuiScriptStep> steps) {
  headless_backend::script.assign(steps.begin(), steps.end());
}
void UseRealDialog(bool on) {
  headless_backend::realDialog = on;
}
void OnGuiWait(std::function<void()> hook) {
  headless_backend::waitHook = std::move(hook);
}

std::vector<GuiGadgetRecord> GuiGadgets() {
  std::vector<GuiGadgetRecord> records;
  for (const auto& [id, record] : Gadgets()) {
    const std::string parent = record.parent ? Gadgets().at(record.parent).label : "";
    const bool toggle = record.kind == "radio" || record.kind == "check";
    records.push_back({record.kind, record.label, record.x, record.y, record.width, record.height,
                       parent, record.tooltip, toggle && ButtonSelected(id), GadgetText(id)});
  }
  return records;
}

}  // namespace headless
