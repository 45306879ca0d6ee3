// The parts of the screen a new frame changes, found from its drawing calls and those of the
// frame on screen, so that only those parts are drawn and shown again.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// A rectangle of screen pixels: left <= x < right, top <= y < bottom.
struct ScreenBox {
  int left = 0, top = 0, right = 0, bottom = 0;

  bool Empty() const { return right <= left || bottom <= top; }
  long long Area() const { return Empty() ? 0 : 1LL * (right - left) * (bottom - top); }
  bool Meets(const ScreenBox& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  bool Holds(const ScreenBox& other) const {
    return left <= other.left && top <= other.top && right >= other.right && bottom >= other.bottom;
  }
  bool operator==(const ScreenBox&) const = default;
};

ScreenBox BoxAround(const ScreenBox& a, const ScreenBox& b);

// What the search needs of a drawing call.
struct CallOutline {
  std::uint64_t key;  // equal calls have equal keys
  ScreenBox box;      // every pixel the call can change lies in it; empty when it draws nothing
  // Drawn differently when cut by the edge of a part drawn on its own (a scaled copy, a slanted
  // line): a part that meets it must hold all of it.
  bool whole;
};

// The boxes to draw again so that the calls of `now`, drawn only inside them over the picture
// that `before` drew, give the picture that `now` draws. Calls are paired in order where they
// are equal (same(i, j): now[i] equals before[j], asked only when the keys agree); every call
// left unpaired, in either frame, has its box drawn again. The boxes returned do not overlap and
// lie within `screen`; a change of most of the screen gives the whole screen.
std::vector<ScreenBox> ChangedBoxes(const std::vector<CallOutline>& before,
                                    const std::vector<CallOutline>& now,
                                    const std::function<bool(std::size_t, std::size_t)>& same,
                                    const ScreenBox& screen);
