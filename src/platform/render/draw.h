// Drawing calls with SDL's renderer, shared by both back ends: the headless one draws into a
// surface with SDL's software renderer, the SDL one into a window, and both draw the same pixels
// for the same calls. The one place outside sdl/ and headless/ that includes SDL's headers.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/video/draw_call.h"

namespace render {

// Draws with the renderer from now on and makes the textures of every image alive. With
// `plainDraws`, the software renderer draws into a window, whose frames are in `frameFormat`:
// plain draws (plain_draw_textures.h) take kept tinted copies.
void Open(SDL_Renderer* renderer, bool plainDraws, Uint32 frameFormat);
// Forgets the renderer and the textures it made, before the caller destroys it.
void Close();
SDL_Renderer* Renderer();

// Makes every image's textures again, after the renderer lost them all (a lost device).
void RemakeTextures();

// Makes the image's textures while a renderer is open: a refusal stops the program at the load,
// not later in play.
void MakeTextures(ImageData& image);

void ClearToBlack();

// Where a draw of a source rectangle lands: the destination rectangle, the point in it that it
// turns about, and the mirroring that negative scales ask for.
struct ImagePlacement {
  SDL_FRect destination;
  SDL_FPoint centre;
  int flip;
  bool transformed;  // scaled or turned
};

// The point (hx, hy) of a w by h destination rectangle lands on (x, y), and the state scales and
// turns the rectangle about that point; nothing lands for a scale or size of zero.
std::optional<ImagePlacement> PlaceImage(const SDL_Rect& source, const Placement& p,
                                         const DrawState& state);
// A plain draw (see plain_draw_textures.h): by the software renderer in a window, neither
// scaled, turned nor mirrored, at full alpha, of pixels each wholly opaque or wholly clear (as
// mask blending makes them all).
bool PlainDraw(const ImageData& image, const DrawState& state, const ImagePlacement& placed);
// A line's last point: the offset from the first point, scaled and turned by the state.
SDL_FPoint LineEnd(float x1, float y1, float x2, float y2, const DrawState& state);

// Draws one call: the image's source rectangle where PlaceImage puts it, or (no image) a line
// with its last pixel included.
void Render(ImageData* image, const Placement& p, const DrawState& state);

}  // namespace render
