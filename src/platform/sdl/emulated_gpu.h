// Whether the only OpenGL a window could get is one emulated on the CPU (Mesa's llvmpipe,
// softpipe or swrast): no GPU device in the kernel, or an X server that can hand none out (Xvfb,
// a remote desktop), or software rendering asked for. Told without loading any OpenGL.
#pragma once

struct SDL_Window;

bool OnlyEmulatedGpu(SDL_Window* window);
