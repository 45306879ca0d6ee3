// The frames of the game window, recorded and matched. The calls of a frame are only recorded;
// the flip compares them with the calls of the frame on screen. A frame that would look exactly
// the same (the same images, rectangles and drawing state, in the same order) is neither drawn
// nor shown again, so a still screen costs next to nothing. Of any other frame only the parts of
// the screen that its changed calls reach are drawn again (screen_boxes.h); the picture is the
// very one a whole redraw gives.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/render/draw.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/video/image_data.h"

namespace sdl_backend {
namespace {

// Equal calls have equal keys (and so do most unequal ones only by chance).
std::uint64_t KeyOf(const DrawCall& call) {
  static_assert(sizeof(Placement) == 10 * 4 && sizeof(DrawState) == 8 * 4, "no padding");
  std::uint64_t words[(sizeof(ImageData*) + sizeof(Placement) + sizeof(DrawState)) / 8];
  auto* bytes = reinterpret_cast<unsigned char*>(words);
  const ImageData* image = call.image.get();
  std::memcpy(bytes, &image, sizeof image);
  std::memcpy(bytes + sizeof image, &call.where, sizeof call.where);
  std::memcpy(bytes + sizeof image + sizeof call.where, &call.state, sizeof call.state);
  std::uint64_t key = 14695981039346656037ull;
  for (std::uint64_t word : words) {
    key = (key ^ word) * 0x9E3779B97F4A7C15ull;
    key ^= key >> 29;
  }
  return key;
}

// Whole pixels at least as far out as the coordinates, kept far from the limits of int.
int PixelBelow(double v) {
  return std::isnan(v) ? INT_MIN / 4 : static_cast<int>(std::clamp(std::floor(v), -1e8, 1e8));
}
int PixelAbove(double v) {
  return std::isnan(v) ? INT_MAX / 4 : static_cast<int>(std::clamp(std::ceil(v), -1e8, 1e8));
}

// Every pixel the call can change, with room for the renderer's rounding, and whether a box's
// edge may cut it (see CallOutline).
CallOutline OutlineOf(const DrawCall& call) {
  constexpr int kMargin = 2;
  const Placement& p = call.where;
  CallOutline outline{KeyOf(call), {}, false};
  if (!call.image) {
    const SDL_FPoint end = render::LineEnd(p.x, p.y, p.w, p.h, call.state);
    outline.box = {PixelBelow(std::min(p.x, end.x)) - kMargin,
                   PixelBelow(std::min(p.y, end.y)) - kMargin,
                   PixelAbove(std::max(p.x, end.x)) + kMargin + 1,
                   PixelAbove(std::max(p.y, end.y)) + kMargin + 1};
    // A slanted line cut by a box's edge may take other pixels than the whole line.
    outline.whole = !(p.x == end.x || p.y == end.y);
    return outline;
  }
  const SDL_Rect source = {p.sx, p.sy, p.sw, p.sh};
  const std::optional<render::ImagePlacement> placed = render::PlaceImage(source, p, call.state);
  if (!placed) return outline;
  const SDL_FRect& d = placed->destination;
  if (call.state.rotation == 0 && placed->flip == SDL_FLIP_NONE) {
    outline.box = {PixelBelow(d.x) - kMargin, PixelBelow(d.y) - kMargin,
                   PixelAbove(static_cast<double>(d.x) + d.w) + kMargin,
                   PixelAbove(static_cast<double>(d.y) + d.h) + kMargin};
  } else {
    // Turned about its centre, the image stays within the reach of its farthest corner.
    const double cx = static_cast<double>(d.x) + placed->centre.x;
    const double cy = static_cast<double>(d.y) + placed->centre.y;
    const double rx = std::max<double>(placed->centre.x, d.w - placed->centre.x);
    const double ry = std::max<double>(placed->centre.y, d.h - placed->centre.y);
    const double reach = std::sqrt(rx * rx + ry * ry);
    outline.box = {PixelBelow(cx - reach) - kMargin, PixelBelow(cy - reach) - kMargin,
                   PixelAbove(cx + reach) + kMargin + 1, PixelAbove(cy + reach) + kMargin + 1};
  }
  // A scaled copy cut by a box's edge samples its source at other places than the whole copy.
  outline.whole = static_cast<int>(d.w) != source.w || static_cast<int>(d.h) != source.h;
  return outline;
}

}  // namespace

std::vector<CallOutline> OutlinesOf(const std::vector<DrawCall>& calls) {
  std::vector<CallOutline> outlines;
  outlines.reserve(calls.size());
  for (const DrawCall& call : calls) outlines.push_back(OutlineOf(call));
  return outlines;
}

std::vector<DrawCall>& FrameCalls() {
  if (!screen.differs) {
    screen.calls.assign(screen.shown.begin(),
                        screen.shown.begin() + static_cast<std::ptrdiff_t>(screen.matched));
    screen.differs = true;
  }
  return screen.calls;
}

// A window keeps the call for the flip.
void RecordDraw(const TImage& image, const Placement& where, const DrawState& state) {
  if (!screen.differs && screen.matched < screen.shown.size()) {
    const DrawCall& same = screen.shown[screen.matched];
    if (same.where == where && same.image == image && same.state == state) {
      ++screen.matched;
      return;
    }
  }
  FrameCalls().push_back({image, where, state});
}

namespace {

// The pixels a call copies over whatever lies under them: those of an opaque image drawn as a
// plain copy to whole pixels (a background); empty for any other call.
ScreenBox CopiedOver(const DrawCall& call) {
  if (!call.image) return {};
  const Placement& p = call.where;
  const SDL_Rect source = {p.sx, p.sy, p.sw, p.sh};
  const std::optional<render::ImagePlacement> placed = render::PlaceImage(source, p, call.state);
  if (!placed || !call.image->opaque || !render::PlainDraw(*call.image, call.state, *placed))
    return {};
  const SDL_FRect& d = placed->destination;
  const auto whole = [](float v) { return v >= 0 && v <= 1e6f && v == std::floor(v); };
  if (!whole(d.x) || !whole(d.y) || !whole(d.w) || !whole(d.h)) return {};
  const int x = static_cast<int>(d.x), y = static_cast<int>(d.y);
  return {x, y, x + static_cast<int>(d.w), y + static_cast<int>(d.h)};
}

}  // namespace

// Draws the calls into the render target (the texture, or the window itself), inside the boxes
// only: each box is cleared (unless the first call copies over all of it) and every call that
// reaches it is drawn again, in order.
void RenderCalls(SDL_Texture* target, const std::vector<ScreenBox>& boxes,
                 const std::vector<DrawCall>& calls, const std::vector<CallOutline>& outlines) {
  SDL_SetRenderTarget(screen.renderer, target);
  const ScreenBox covered = calls.empty() ? ScreenBox{} : CopiedOver(calls.front());
  for (const ScreenBox& box : boxes) {
    const SDL_Rect clip = {box.left, box.top, box.right - box.left, box.bottom - box.top};
    SDL_RenderSetClipRect(screen.renderer, &clip);
    if (!covered.Holds(box)) {
      SDL_SetRenderDrawBlendMode(screen.renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
      SDL_RenderFillRect(screen.renderer, &clip);
    }
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (outlines[i].box.Meets(box))
        render::Render(calls[i].image.get(), calls[i].where, calls[i].state);
  }
  SDL_RenderSetClipRect(screen.renderer, nullptr);
}

namespace {

void RenderWholeFrame() {
  RenderCalls(screen.frame, {kWholeScreen}, FrameCalls(), OutlinesOf(FrameCalls()));
}

}  // namespace

// The texture made to hold the frame on screen again, drawn whole from its calls, after frames
// drawn straight into the window.
void TextureTakesShownFrame() {
  if (screen.shownInTexture || !screen.shownKnown) return;
  RenderCalls(screen.frame, {kWholeScreen}, screen.shown, screen.shownOutlines);
  screen.shownInTexture = true;
}

void ReadFrame(std::uint8_t* rgba) {
  // The frame so far is drawn into the texture, which then no longer holds the frame on screen;
  // the next flip draws its frame whole.
  RenderWholeFrame();
  screen.shownKnown = screen.shownInTexture = false;
  SDL_Rect whole = {0, 0, kScreenWidth, kScreenHeight};
  SDL_RenderReadPixels(screen.renderer, &whole, SDL_PIXELFORMAT_ABGR8888, rgba, kScreenWidth * 4);
}

}  // namespace sdl_backend
