#include "platform/video/screen_boxes.h"

#include <algorithm>

namespace {

// How far ahead the pairing looks for the next equal calls after a change: far enough to step
// over a few calls added or gone (a new bullet, a spent explosion).
constexpr std::size_t kLookAhead = 8;

// Two boxes are drawn as one when that adds no more than this many pixels: each box costs a pass
// over the frame's calls.
constexpr long long kMergeSlack = 48 * 48;

// Beyond this share of the screen (in tenths), the whole screen is drawn.
constexpr long long kWholeScreenTenths = 7;

ScreenBox Clipped(const ScreenBox& box, const ScreenBox& screen) {
  return {std::max(box.left, screen.left), std::max(box.top, screen.top),
          std::min(box.right, screen.right), std::min(box.bottom, screen.bottom)};
}

class Boxes {
 public:
  explicit Boxes(const ScreenBox& screen) : screen_(screen) {}

  void Add(const ScreenBox& box) {
    const ScreenBox inside = Clipped(box, screen_);
    if (!inside.Empty()) boxes_.push_back(inside);
  }

  // Joins boxes that overlap, or lie so close that one box costs less, until none do.
  void Merge() {
    for (bool joined = true; joined;) {
      joined = false;
      for (std::size_t i = 0; i < boxes_.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes_.size(); ++j) {
          const ScreenBox around = BoxAround(boxes_[i], boxes_[j]);
          if (!boxes_[i].Meets(boxes_[j]) &&
              around.Area() > boxes_[i].Area() + boxes_[j].Area() + kMergeSlack)
            continue;
          boxes_[i] = around;
          boxes_[j] = boxes_.back();
          boxes_.pop_back();
          joined = true;
          j = i;  // the grown box may now reach boxes already passed
        }
      }
    }
  }

  // A call that must be drawn whole and meets a box, but is not inside one, joins the boxes.
  bool TakeInWhole(const CallOutline& call) {
    if (!call.whole || call.box.Empty()) return false;
    const ScreenBox box = Clipped(call.box, screen_);
    bool meets = false;
    for (const ScreenBox& b : boxes_) {
      if (b.Holds(box)) return false;
      meets = meets || b.Meets(box);
    }
    if (meets) boxes_.push_back(box);
    return meets;
  }

  long long Area() const {
    long long area = 0;
    for (const ScreenBox& b : boxes_) area += b.Area();
    return area;
  }

  std::vector<ScreenBox> Take() { return std::move(boxes_); }

 private:
  ScreenBox screen_;
  std::vector<ScreenBox> boxes_;
};

}  // namespace

ScreenBox BoxAround(const ScreenBox& a, const ScreenBox& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

std::vector<ScreenBox> ChangedBoxes(const std::vector<CallOutline>& before,
                                    const std::vector<CallOutline>& now,
                                    const std::function<bool(std::size_t, std::size_t)>& same,
                                    const ScreenBox& screen) {
  const std::size_t n = now.size(), m = before.size();
  auto equal = [&](std::size_t i, std::size_t j) {
    return now[i].key == before[j].key && same(i, j);
  };
  Boxes boxes(screen);
  // A call replaced by one near it (a ball moved a little) gives one box for both.
  auto changed = [&](std::size_t i, std::size_t j) {
    const ScreenBox a = i < n ? now[i].box : ScreenBox{}, b = j < m ? before[j].box : ScreenBox{};
    if (a.Meets(b)) {
      boxes.Add(BoxAround(a, b));
    } else {
      boxes.Add(a);
      boxes.Add(b);
    }
  };

  std::size_t i = 0, j = 0;
  while (i < n && j < m) {
    if (equal(i, j)) {
      ++i, ++j;
      continue;
    }
    // The nearest pair of equal calls ahead: calls skipped on either side changed.
    bool found = false;
    for (std::size_t reach = 1; reach <= kLookAhead && !found; ++reach) {
      for (std::size_t a = 0; a <= reach && !found; ++a) {
        const std::size_t b = reach - a;
        if (i + a < n && j + b < m && equal(i + a, j + b)) {
          for (std::size_t k = 0; k < std::max(a, b); ++k)
            changed(k < a ? i + k : n, k < b ? j + k : m);
          i += a, j += b;
          found = true;
        }
      }
    }
    if (!found) changed(i++, j++);
  }
  for (; i < n; ++i) changed(i, m);
  for (; j < m; ++j) changed(n, j);

  boxes.Merge();
  for (bool grown = true; grown;) {
    grown = false;
    for (const CallOutline& call : now) grown = boxes.TakeInWhole(call) || grown;
    if (grown) boxes.Merge();
  }
  if (boxes.Area() * 10 > screen.Area() * kWholeScreenTenths) return {screen};
  return boxes.Take();
}
