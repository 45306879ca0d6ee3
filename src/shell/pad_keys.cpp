// The game's screens read only keys and the mouse; a controller's button stands for the key the
// current screen reads, so every screen can be played with a controller alone.
#include "shell/pad_keys.h"

#include <iterator>

#include "platform/input.h"

namespace {

// clang-format off
constexpr PadStandIn kPadKeys[] = {
    // button     stands for      where the screen reads  and          but not
    {kPadStart,   kKeyReturn,     kKeyReturn},
    {kPadStart,   kKeyP,          kKeyP},
    {kPadBack,    kKeyF1,         kKeyF1},
    // The question on the title: A yes, B no.
    {kPadA,       kKeyY,          kKeyY,           kKeyN},
    {kPadB,       kKeyN,          kKeyY,           kKeyN},
    // A name, letter by letter: up and down choose, right or A takes, left or B deletes.
    {kPadUp,      kKeyUp,         kKeyUp},
    {kPadDown,    kKeyDown,       kKeyDown},
    {kPadRight,   kKeyRight,      kKeyRight},
    {kPadA,       kKeyRight,      kKeyRight,       kPadNone,    kKeyLeft},
    {kPadLeft,    kKeyBackspace,  kAskedCharacters},
    {kPadB,       kKeyBackspace,  kAskedCharacters},
    // A game: A or the trigger charges and fires, B leaves at once.
    {kPadA,       kPadMouseLeft,  kAskedMouse},
    {kPadTrigger, kPadMouseLeft,  kAskedMouse},
    {kPadB,       kKeyEscape,     kAskedMouse,     kKeyEscape,  kKeyReturn},
    // The level's end: A goes on. The title: Y switches the page, B held a second leaves.
    {kPadA,       kKeySpace,      kKeySpace,       kPadNone,    kKeyReturn},
    {kPadY,       kKeySpace,      kKeySpace},
    {kPadB,       kKeyEscape,     kKeyEscape,      kKeyReturn,  kPadNone,  true},
    // The world's table: left and right switch between this week and all time; A does not.
    {kPadLeft,    kKeyLeft,       kKeyLeft},
};
// clang-format on

}  // namespace

void UsePadKeys() {
  SetPadStandIns(kPadKeys, static_cast<int>(std::size(kPadKeys)));
}
