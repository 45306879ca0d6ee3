// The start-up dialog's kit on the desktop: FLTK's widgets.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Window.H>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/dialog/kit.h"
#include "platform/os/os.h"

using platform_internal::Gadgets;

namespace {

// Filled by the widget callbacks and by Act, drained from the front by Wait, so several clicks
// within one FLTK turn are answered one per call, in order.
std::deque<GuiEvent> pendingEvents;
// The pixels behind icon: Fl_RGB_Image keeps a pointer to the array it is given rather than a
// copy, so these bytes must stay put for as long as icon is in use.
std::vector<unsigned char> iconPixels;
std::unique_ptr<Fl_RGB_Image> icon;

// A group box's gadgets sit below its caption.
constexpr int kPanelCaption = 16;
// What a typical window frame takes of a window's outer size.
constexpr int kFrameWidth = 6;
constexpr int kFrameHeight = 26;

// Null both for an unknown id and for a gadget whose widget has not been made. Looks up with find,
// since operator[] would add an empty record for the unknown id.
Fl_Widget* WidgetOf(Gadget id) {
  auto found = Gadgets().find(id);
  return found == Gadgets().end() ? nullptr : static_cast<Fl_Widget*>(found->second.widget);
}

// The desktop groups windows and finds their menu entry and icon by the window class. SDL names
// the game window's class after the program's file, so the dialog takes that name too.
const char* ProgramFileName() {
  // Static because the returned pointer reaches into this string. An empty name becomes null,
  // which leaves the window class to FLTK's default.
  static const std::string name = os::ProgramFileName();
  return name.empty() ? nullptr : name.c_str();
}

// The gadget's id travels inside the callback's data pointer, packed by Made, so no lookup from
// widget to gadget is needed.
void OnWidget(Fl_Widget*, void* data) {
  pendingEvents.push_back(
      {GuiEventKind::kGadgetAction, static_cast<Gadget>(reinterpret_cast<intptr_t>(data))});
}

// Takes the place of FLTK's default window callback, which would hide the window; here the close
// box only queues an event and the window stays up until it is freed.
void OnWindowClose(Fl_Widget*, void* data) {
  pendingEvents.push_back(
      {GuiEventKind::kWindowClose, static_cast<Gadget>(reinterpret_cast<intptr_t>(data))});
}

// Absolute position of a gadget inside its window.
void WindowPosition(Gadget id, int& x, int& y) {
  const GadgetRecord& record = Gadgets()[id];
  x = record.x;
  y = record.y;
  // Only a panel shifts its gadgets, because FLTK counts positions from the window and not from
  // the group. A button at (10, 20) in a panel at (8, 40) lands at (8 + 10 + 2, 40 + 20 + 16) =
  // (20, 76). The recursion covers panels within panels.
  if (record.parent && Gadgets()[record.parent].kind == "panel") {
    int px, py;
    WindowPosition(record.parent, px, py);
    x += px + 2;
    y += py + kPanelCaption;
  }
}

// The parent must have been made before its gadgets, as its widget is the group they are added to.
void Made(Gadget id) {
  void* data = reinterpret_cast<void*>(static_cast<intptr_t>(id));
  GadgetRecord& record = Gadgets()[id];
  const std::string& kind = record.kind;
  if (kind == "window") {
    // The size given includes the frame; FLTK sizes the client area.
    const int clientWidth = record.width - kFrameWidth;
    const int clientHeight = record.height - kFrameHeight;
    auto* window = new Fl_Window(clientWidth, clientHeight, nullptr);
    window->copy_label(record.label.c_str());
    window->xclass(ProgramFileName());
    // Centred by the outer size: a 400 pixel wide window on a 1920 pixel wide screen starts at x =
    // 760.
    window->position((Fl::w() - record.width) / 2, (Fl::h() - record.height) / 2);
    window->callback(OnWindowClose, data);
    if (icon) window->icon(icon.get());
    // An Fl_Window becomes the current group as it is constructed; ending it here keeps later
    // widgets from joining it unasked. Made reopens the right container for each gadget instead.
    window->end();
    record.widget = window;
    return;
  }
  int wx, wy;
  WindowPosition(id, wx, wy);
  Fl_Widget* parent = WidgetOf(record.parent);
  Fl_Group* container = parent ? parent->as_group() : nullptr;
  if (container) container->begin();
  if (kind == "panel") {
    auto* panel = new Fl_Group(wx, wy, record.width, record.height);
    panel->copy_label(record.label.c_str());
    panel->box(FL_ENGRAVED_BOX);
    panel->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
    // A new group is also left open by its constructor; ending it hands the current group back to
    // its parent.
    panel->end();
    record.widget = panel;
  } else if (kind == "field") {
    auto* field = new Fl_Input(wx, wy, record.width, record.height);
    field->copy_label(record.label.c_str());
    field->align(FL_ALIGN_TOP_LEFT);
    field->maximum_size(record.maxLength);
    field->callback(OnWidget, data);
    record.widget = field;
  } else if (kind == "text") {
    auto* line = new Fl_Box(wx, wy, record.width, record.height);
    line->copy_label(record.text.c_str());
    line->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    line->labelsize(12);
    record.widget = line;
  } else {
    Fl_Button* button = kind == "radio"   ? new Fl_Round_Button(wx, wy, record.width, record.height)
                        : kind == "check" ? new Fl_Check_Button(wx, wy, record.width, record.height)
                                          : new Fl_Button(wx, wy, record.width, record.height);
    // With this type, FLTK clears the other radio buttons of the same parent group on a click, so
    // each set of choices needs a panel or window of its own.
    if (kind == "radio") button->type(FL_RADIO_BUTTON);
    button->copy_label(record.label.c_str());
    button->callback(OnWidget, data);
    record.widget = button;
  }
  if (container) container->end();
}

void TooltipSet(Gadget id) {
  if (Fl_Widget* widget = WidgetOf(id)) widget->copy_tooltip(Gadgets()[id].tooltip.c_str());
}

void StateSet(Gadget id) {
  const GadgetRecord& record = Gadgets()[id];
  if (auto* button = static_cast<Fl_Button*>(record.widget)) {
    // setonly also clears the radio buttons beside this one, which value would leave set.
    if (record.kind == "radio" && record.selected)
      button->setonly();
    else
      button->value(record.selected ? 1 : 0);
  }
}

void TextSet(Gadget id) {
  const GadgetRecord& record = Gadgets()[id];
  auto* widget = static_cast<Fl_Widget*>(record.widget);
  if (!widget) return;
  if (record.kind == "field") static_cast<Fl_Input*>(widget)->value(record.text.c_str());
  if (record.kind == "text") {
    widget->copy_label(record.text.c_str());
    widget->redraw();
  }
}

// Events already queued are handed out before a termination request is looked at; the request is
// answered only once the queue is empty.
GuiEvent Wait(void (*whileWaiting)()) {
  for (auto& [id, record] : Gadgets()) {
    auto* widget = static_cast<Fl_Widget*>(record.widget);
    if (record.kind == "window" && widget && !widget->visible()) {
      widget->show();
      os::LeaveOnlyTheCloseButton(record.label);
    }
  }
  while (pendingEvents.empty()) {
    if (platform_internal::TerminationRequested()) return {GuiEventKind::kAppTerminate, 0};
    if (whileWaiting) whileWaiting();
    // Returns after a tenth of a second at the latest, so that a termination request and
    // whileWaiting get their turn even when the player does nothing.
    Fl::wait(0.1);
  }
  GuiEvent event = pendingEvents.front();
  pendingEvents.pop_front();
  return event;
}

// Asks the widget first, since a click changes the widget and OnWidget does not write it back to
// the record. The record answers only where there is no widget.
bool Selected(Gadget id) {
  if (Fl_Widget* widget = WidgetOf(id)) return static_cast<Fl_Button*>(widget)->value() != 0;
  return Gadgets()[id].selected;
}

std::string Text(Gadget id) {
  if (Fl_Widget* widget = WidgetOf(id)) return static_cast<Fl_Input*>(widget)->value();
  return Gadgets()[id].text;
}

void Act(GuiEventKind kind, Gadget id) {
  Fl_Widget* widget = WidgetOf(id);
  if (kind == GuiEventKind::kWindowClose && widget) {
    widget->do_callback();
  } else if (kind == GuiEventKind::kGadgetAction && widget && Gadgets()[id].kind == "field") {
    // As typed: the text the records were told, then the field's own callback.
    static_cast<Fl_Input*>(widget)->value(Gadgets()[id].text.c_str());
    widget->do_callback();
  } else if (kind == GuiEventKind::kGadgetAction && widget) {
    auto* button = static_cast<Fl_Button*>(widget);
    if (Gadgets()[id].kind == "radio") button->setonly();
    // do_callback runs the callback alone and leaves the button's value as it was, so the change a
    // real click makes is done by hand first.
    if (Gadgets()[id].kind == "check") button->value(!button->value());
    widget->do_callback();
  } else {
    pendingEvents.push_back({kind, id});
  }
}

void Freeing(Gadget window) {
  if (Fl_Widget* widget = WidgetOf(window)) {
    widget->hide();
    delete widget;  // with all its children
    // Lets FLTK handle the hiding now, so the window leaves the screen even if no further Wait
    // follows.
    Fl::check();
  }
  // Comes after Fl::check, which may itself run callbacks that queue events; queued events of
  // other windows are dropped too.
  pendingEvents.clear();
}

void Icon(const unsigned char* rgba, int width, int height) {
  // Four bytes a pixel: a 32x32 icon takes 4096. Widening width first keeps the product out of
  // int.
  iconPixels.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
  icon = std::make_unique<Fl_RGB_Image>(iconPixels.data(), width, height, 4);
  for (auto& [id, record] : Gadgets())
    if (record.kind == "window" && record.widget)
      static_cast<Fl_Window*>(record.widget)->icon(icon.get());
}

// Deletes windows only, because each FLTK group deletes its children with itself; deleting a panel
// or button as well would free it twice.
void Reset() {
  for (auto& [id, record] : Gadgets())
    if (record.kind == "window" && record.widget) {
      auto* widget = static_cast<Fl_Widget*>(record.widget);
      widget->hide();
      delete widget;
    }
  pendingEvents.clear();
  // The image goes before the pixels it points into.
  icon.reset();
  iconPixels.clear();
}

constexpr DialogKit kFltkKit = {Made, TooltipSet, StateSet, TextSet, Wait, Selected,
                                Text, Act,        Freeing,  Icon,    Reset};

}  // namespace

const DialogKit& LinkedDialogKit() {
  return kFltkKit;
}
