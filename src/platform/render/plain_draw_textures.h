// Textures for plain draws with SDL's software renderer: an image drawn neither scaled, turned
// nor mirrored, at full alpha, whose pixels are each wholly opaque or wholly clear. Such a draw
// only replaces pixels or leaves them, so it may come from a copy of the image tinted beforehand
// and kept: the software renderer then copies rows (an opaque image, in the frame's own pixel
// format) or keeps or replaces whole pixels, instead of tinting and blending every pixel anew.
// The copy is tinted by the very conversion a tinted draw does, so the picture is the same.
#pragma once

#include <SDL.h>

struct ImageData;

// The texture to draw instead, with no tint of its own and the blending it needs; null when it
// cannot be made. `cutAlpha` cuts the image's alpha at one half first, as mask blending does.
// The texture stays the cache's: kept for the next draws, freed when others push it out.
SDL_Texture* PlainDrawTexture(SDL_Renderer* renderer, Uint32 frameFormat, const ImageData& image,
                              SDL_Color tint, bool cutAlpha);

// Forgets the textures made from the image (all of them for null); `destroy` frees them, which
// a renderer about to be destroyed does itself.
void ForgetPlainDrawTextures(const ImageData* image, bool destroy);
