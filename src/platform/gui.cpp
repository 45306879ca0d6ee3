// The start-up dialog's GUI kit: FLTK under the SDL back end, a scripted stand-in for tests.
#include "platform/gui.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Window.H>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "platform/backend.h"
#include "platform/frame_log.h"
#include "platform/headless.h"
#include "platform/os.h"

namespace {

struct GadgetInfo {
  std::string kind;
  std::string label;
  int x, y, width, height;
  Gadget parent;
  std::string tooltip;
  bool selected = false;
  Fl_Widget* widget = nullptr;  // real dialog only
};

std::map<Gadget, GadgetInfo> gadgets;
Gadget nextGadget = 1;
std::deque<GuiEvent> pendingEvents;
std::deque<headless::GuiScriptStep> script;
bool realDialog = false;
std::function<void()> waitHook;
std::vector<unsigned char> iconPixels;
std::unique_ptr<Fl_RGB_Image> icon;

// A group box's gadgets sit below its caption.
constexpr int kPanelCaption = 16;
// What a typical window frame takes of a window's outer size.
constexpr int kFrameWidth = 6;
constexpr int kFrameHeight = 26;

bool UseFltk() {
  return realDialog || !platform_internal::Headless();
}

// The desktop groups windows and finds their menu entry and icon by the window class. SDL names
// the game window's class after the program's file, so the dialog takes that name too.
const char* ProgramFileName() {
  static const std::string name = [] {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).filename().string();
  }();
  return name.empty() ? nullptr : name.c_str();
}

Gadget FindByLabel(const std::string& label) {
  for (const auto& [id, info] : gadgets)
    if (info.label == label) return id;
  return 0;
}

void SelectRadio(Gadget radio) {
  for (auto& [id, info] : gadgets)
    if (info.kind == "radio" && info.parent == gadgets[radio].parent) info.selected = id == radio;
}

// Radio buttons and check boxes keep a state of their own.
bool IsToggle(const GadgetInfo& info) {
  return info.kind == "radio" || info.kind == "check";
}

// A click on a scripted radio button selects it; one on a check box toggles it.
void ClickScripted(Gadget id) {
  GadgetInfo& info = gadgets[id];
  if (info.kind == "radio") SelectRadio(id);
  if (info.kind == "check") info.selected = !info.selected;
}

void OnWidget(Fl_Widget*, void* data) {
  pendingEvents.push_back(
      {GuiEventKind::kGadgetAction, static_cast<Gadget>(reinterpret_cast<intptr_t>(data))});
}

void OnWindowClose(Fl_Widget*, void* data) {
  pendingEvents.push_back(
      {GuiEventKind::kWindowClose, static_cast<Gadget>(reinterpret_cast<intptr_t>(data))});
}

// Absolute position of a gadget inside its window.
void WindowPosition(Gadget id, int& x, int& y) {
  const GadgetInfo& info = gadgets[id];
  x = info.x;
  y = info.y;
  if (info.parent && gadgets[info.parent].kind == "panel") {
    int px, py;
    WindowPosition(info.parent, px, py);
    x += px + 2;
    y += py + kPanelCaption;
  }
}

Gadget AddGadget(const std::string& kind, const std::string& label, int x, int y, int width,
                 int height, Gadget parent) {
  const Gadget id = nextGadget++;
  gadgets[id] = {kind, label, x, y, width, height, parent, "", false, nullptr};
  if (!UseFltk()) return id;

  void* data = reinterpret_cast<void*>(static_cast<intptr_t>(id));
  GadgetInfo& info = gadgets[id];
  if (kind == "window") {
    // The size given includes the frame; FLTK sizes the client area.
    const int clientWidth = width - kFrameWidth, clientHeight = height - kFrameHeight;
    auto* window = new Fl_Window(clientWidth, clientHeight, nullptr);
    window->copy_label(label.c_str());
    window->xclass(ProgramFileName());
    window->position((Fl::w() - width) / 2, (Fl::h() - height) / 2);
    window->callback(OnWindowClose, data);
    if (icon) window->icon(icon.get());
    window->end();
    info.widget = window;
    return id;
  }
  int wx, wy;
  WindowPosition(id, wx, wy);
  Fl_Group* container = parent ? gadgets[parent].widget->as_group() : nullptr;
  if (container) container->begin();
  if (kind == "panel") {
    auto* panel = new Fl_Group(wx, wy, width, height);
    panel->copy_label(label.c_str());
    panel->box(FL_ENGRAVED_BOX);
    panel->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
    panel->end();
    info.widget = panel;
  } else {
    Fl_Button* button = kind == "radio"   ? new Fl_Round_Button(wx, wy, width, height)
                        : kind == "check" ? new Fl_Check_Button(wx, wy, width, height)
                                          : new Fl_Button(wx, wy, width, height);
    if (kind == "radio") button->type(FL_RADIO_BUTTON);
    button->copy_label(label.c_str());
    button->callback(OnWidget, data);
    info.widget = button;
  }
  if (container) container->end();
  return id;
}

Gadget WindowOf(Gadget id) {
  for (auto found = gadgets.find(id); found != gadgets.end() && found->second.parent;
       found = gadgets.find(id))
    id = found->second.parent;
  return id;
}

// Carries out the next scripted step on the real widgets, as a click would.
void ClickNextStep(void*) {
  if (script.empty()) return;
  const headless::GuiScriptStep step = script.front();
  script.pop_front();
  const Gadget id = FindByLabel(step.gadgetLabel);
  Fl_Widget* widget = id ? gadgets[id].widget : nullptr;
  if (step.kind == GuiEventKind::kWindowClose && widget) {
    widget->do_callback();
  } else if (step.kind == GuiEventKind::kGadgetAction && widget) {
    auto* button = static_cast<Fl_Button*>(widget);
    if (gadgets[id].kind == "radio") button->setonly();
    if (gadgets[id].kind == "check") button->value(!button->value());
    widget->do_callback();
  } else {
    pendingEvents.push_back({step.kind, id});
  }
}

GuiEvent WaitFltkEvent() {
  for (auto& [id, info] : gadgets)
    if (info.kind == "window" && info.widget && !info.widget->visible()) {
      info.widget->show();
      os::LeaveOnlyTheCloseButton(info.label);
    }
  while (pendingEvents.empty()) {
    if (platform_internal::TerminationRequested()) return {GuiEventKind::kAppTerminate, 0};
    if (!script.empty() && !Fl::has_timeout(ClickNextStep)) Fl::add_timeout(0.05, ClickNextStep);
    Fl::wait(0.1);
  }
  GuiEvent event = pendingEvents.front();
  pendingEvents.pop_front();
  return event;
}

GuiEvent NextScriptedEvent() {
  if (script.empty()) return {GuiEventKind::kWindowClose, WindowOf(1)};
  const headless::GuiScriptStep step = script.front();
  script.pop_front();
  const Gadget id = FindByLabel(step.gadgetLabel);
  if (step.kind == GuiEventKind::kGadgetAction && id) ClickScripted(id);
  return {step.kind, id};
}

}  // namespace

Gadget CreateGuiWindow(const std::string& title, int width, int height) {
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

void SetGadgetTooltip(Gadget gadget, const std::string& tooltip) {
  auto found = gadgets.find(gadget);
  if (found == gadgets.end()) return;
  found->second.tooltip = tooltip;
  if (found->second.widget) found->second.widget->copy_tooltip(tooltip.c_str());
}

GuiEvent WaitGuiEvent() {
  if (waitHook) waitHook();
  const GuiEvent event = UseFltk() ? WaitFltkEvent() : NextScriptedEvent();
  if (event.kind == GuiEventKind::kGadgetAction) frame_log::Event("gadget");
  return event;
}

bool ButtonSelected(Gadget button) {
  auto found = gadgets.find(button);
  if (found == gadgets.end()) return false;
  if (Fl_Widget* widget = found->second.widget)
    return static_cast<Fl_Button*>(widget)->value() != 0;
  return found->second.selected;
}

void SetButtonState(Gadget button, bool selected) {
  auto found = gadgets.find(button);
  if (found == gadgets.end() || !IsToggle(found->second)) return;
  GadgetInfo& info = found->second;
  if (info.kind == "radio" && selected)
    SelectRadio(button);
  else
    info.selected = selected;
  if (auto* widget = static_cast<Fl_Button*>(info.widget)) {
    if (info.kind == "radio" && selected)
      widget->setonly();
    else
      widget->value(selected ? 1 : 0);
  }
}

void FreeGadget(Gadget window) {
  auto found = gadgets.find(window);
  if (found == gadgets.end()) return;
  if (Fl_Widget* widget = found->second.widget) {
    widget->hide();
    delete widget;  // with all its children
    Fl::check();
  }
  std::vector<Gadget> freed;
  for (const auto& [id, info] : gadgets)
    if (WindowOf(id) == window) freed.push_back(id);
  for (Gadget id : freed) gadgets.erase(id);
  pendingEvents.clear();
}

namespace headless {

void ScriptGui(std::vector<GuiScriptStep> steps) {
  script.assign(steps.begin(), steps.end());
}
void UseRealDialog(bool on) {
  realDialog = on;
}
void OnGuiWait(std::function<void()> hook) {
  waitHook = std::move(hook);
}

std::vector<GuiGadgetRecord> GuiGadgets() {
  std::vector<GuiGadgetRecord> records;
  for (const auto& [id, info] : gadgets) {
    const std::string parent = info.parent ? gadgets.at(info.parent).label : "";
    records.push_back({info.kind, info.label, info.x, info.y, info.width, info.height, parent,
                       info.tooltip, IsToggle(info) && ButtonSelected(id)});
  }
  return records;
}

}  // namespace headless

namespace platform_internal {

void SetGuiWindowIcon(const unsigned char* rgba, int width, int height) {
  iconPixels.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
  icon = std::make_unique<Fl_RGB_Image>(iconPixels.data(), width, height, 4);
  for (auto& [id, info] : gadgets)
    if (info.kind == "window" && info.widget)
      static_cast<Fl_Window*>(info.widget)->icon(icon.get());
}

void ResetGui() {
  for (auto& [id, info] : gadgets)
    if (info.kind == "window" && info.widget) {
      info.widget->hide();
      delete info.widget;
    }
  gadgets.clear();
  nextGadget = 1;
  pendingEvents.clear();
  script.clear();
  realDialog = false;
  waitHook = nullptr;
  icon.reset();
  iconPixels.clear();
}

}  // namespace platform_internal
