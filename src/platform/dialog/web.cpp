// The start-up dialog's kit in a browser page. The page shows the dialog itself, with the same
// texts, before the program starts (Play is the gesture that lets the page start the sound and
// the browser's full screen), and hands the player's answer to the program: the label of the
// chosen radio button, or nothing, the labels of the ticked check boxes and the texts typed into
// its fields. Waiting for the dialog's next event gives that answer as the clicks it stands for.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "platform/dialog/kit.h"

using platform_internal::Gadgets;

namespace {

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

// The text typed on the page into the field of that label (Module.texts, by label), cut to the
// buffer's size; false when the page shows no such field.
EM_JS(int, PageText, (const char* label, char* buffer, int size), {
  const texts = Module["texts"] || {};
  const key = UTF8ToString(label);
  if (!Object.prototype.hasOwnProperty.call(texts, key)) return 0;
  stringToUTF8(String(texts[key]), buffer, size);
  return 1;
});

// The page shows the gadgets, their tooltips and its own icon; the records hold their state.
void Nothing(Gadget) {}
void NoIcon(const unsigned char*, int, int) {}

// The page's answer comes once: the chosen radio button, then Play. Any later wait is a close.
GuiEvent Wait(void (*)()) {
  if (answered) return {GuiEventKind::kWindowClose, 0};
  answered = true;
  const std::string mode = ChosenMode();
  bool found = mode.empty();
  for (auto& [id, record] : Gadgets())
    if (record.kind == "radio" && record.label == mode) found = record.selected = true;
  for (auto& [id, record] : Gadgets())
    if (record.kind == "check") record.selected = TickedOnPage(record.label);
  // A field the page does not show keeps the text the program put there.
  for (auto& [id, record] : Gadgets()) {
    char text[256] = {};
    if (record.kind == "field" && PageText(record.label.c_str(), text, sizeof text))
      record.text = platform_internal::CutToLength(text, record.maxLength);
  }
  // A page whose texts no longer match the program's must not pass for a choice of a window.
  if (!found) std::fprintf(stderr, "The start-up dialog has no screen mode \"%s\"\n", mode.c_str());
  for (const auto& [id, record] : Gadgets())
    if (record.kind == "button") return {GuiEventKind::kGadgetAction, id};
  return {GuiEventKind::kWindowClose, 0};
}

bool Selected(Gadget id) {
  return Gadgets()[id].selected;
}

std::string Text(Gadget id) {
  return Gadgets()[id].text;
}

void Act(GuiEventKind, Gadget) {}

void Reset() {
  answered = false;
}

constexpr DialogKit kPageKit = {Nothing, Nothing, Nothing, Nothing, Wait, Selected,
                                Text,    Act,     Nothing, NoIcon,  Reset};

}  // namespace

const DialogKit& LinkedDialogKit() {
  return kPageKit;
}
