/*
 * Acts on an X display as a user and a window manager's client would, over one Xlib connection
 * held in display_. Windows are found by walking the tree from the root and reading their
 * properties; input goes through the XTest extension, and requests to close or maximise go as
 * client messages. Methods that take a limit poll every 50 ms, since the window's state changes in
 * other processes. Methods that send something end with Sync(), so the server has handled it when
 * they return, though the program under test may not have reacted yet.
 */
#include "e2e/x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <png.h>

#include <cctype>
#include <functional>
#include <thread>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Windows come and go while we look at them; an error about one that went is no failure.
int IgnoreErrors(Display*, XErrorEvent*) {
  // Xlib's default handler would end the process. With this one the failing call just reports
  // failure through its return value, which the callers check.
  return 0;
}

// The raw bytes of a window's property, whatever its type.
std::optional<std::string> PropertyBytes(Display* display, Window window, const char* name) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  const Atom property = XInternAtom(display, name, False);
  // The length counts 32-bit units, so at most 16 KiB are read. A missing property still returns
  // Success, but with type None.
  if (XGetWindowProperty(display, window, property, 0, 4096, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) != Success ||
      type == None) {
    if (data) XFree(data);
    return std::nullopt;
  }
  // Xlib hands 32-bit items over as longs.
  const std::size_t itemSize = format == 32 ? sizeof(long) : format / 8;
  // Four 32-bit items, for example, become 32 bytes where long has 8 bytes.
  std::string bytes(reinterpret_cast<char*>(data), count * itemSize);
  XFree(data);
  return bytes;
}

// Looks through the window and all below it, depth first.
std::optional<Window> Search(Display* display, Window window,
                             const std::function<bool(Window)>& wanted) {
  if (wanted(window)) return window;
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  // A window that vanished during the walk counts as having no match, and the search goes on with
  // its siblings.
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return std::nullopt;
  std::optional<Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) found = Search(display, children[i], wanted);
  if (children) XFree(children);
  return found;
}

// IsViewable means that the window and all its ancestors are mapped; a window that no longer
// exists gives false.
bool Viewable(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

std::string Title(Display* display, Window window) {
  // SDL writes WM_NAME with a type that some tools do not read; _NET_WM_NAME is plain UTF-8.
  if (auto name = PropertyBytes(display, window, "_NET_WM_NAME")) return *name;
  return PropertyBytes(display, window, "WM_NAME").value_or("");
}

}  // namespace

XClient::XClient(const std::string& display) {
  // The handler holds for the whole process, not just for this connection.
  XSetErrorHandler(IgnoreErrors);
  display_ = XOpenDisplay(display.c_str());
}

XClient::~XClient() {
  if (display_) XCloseDisplay(display_);
}

int XClient::ScreenWidth() const {
  return DisplayWidth(display_, DefaultScreen(display_));
}

int XClient::ScreenHeight() const {
  return DisplayHeight(display_, DefaultScreen(display_));
}

// The title must match exactly. The tree is searched before the deadline is looked at, so even a
// limit of zero gives one try.
std::optional<WindowId> XClient::FindWindow(const std::string& title,
                                            std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (true) {
    const auto found = Search(display_, DefaultRootWindow(display_), [&](Window window) {
      return Title(display_, window) == title && Viewable(display_, window);
    });
    if (found) return *found;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Unmapped is enough: a window that still exists but is hidden counts as gone.
bool XClient::WindowGone(WindowId window, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (Viewable(display_, window)) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

std::optional<WindowBox> XClient::Box(WindowId window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes)) return std::nullopt;
  int x = 0, y = 0;
  Window child;
  // The attributes give a position relative to the parent, which may be a window manager's frame,
  // so the window's origin is translated to root coordinates.
  if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
    return std::nullopt;
  return WindowBox{x, y, attributes.width, attributes.height};
}

std::optional<std::vector<long>> XClient::FrameExtents(WindowId window,
                                                       std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (true) {
    const auto bytes = PropertyBytes(display_, window, "_NET_FRAME_EXTENTS");
    // The window manager may set the property only after the window shows. The four values are
    // left, right, top and bottom, each held as a long by PropertyBytes.
    if (bytes && bytes->size() == 4 * sizeof(long)) {
      std::vector<long> extents(4);
      std::copy_n(reinterpret_cast<const long*>(bytes->data()), 4, extents.begin());
      return extents;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string XClient::DescribeWindows() {
  std::string text;
  // The callback returns false for each window, so Search never stops early and visits the whole
  // tree.
  Search(display_, DefaultRootWindow(display_), [&](Window window) {
    const std::string title = Title(display_, window);
    if (title.empty()) return false;
    const auto box = Box(window);
    text += "\"" + title + "\"" + (Viewable(display_, window) ? " shown" : " hidden");
    if (box)
      text += " at " + std::to_string(box->x) + "," + std::to_string(box->y) + " size " +
              std::to_string(box->width) + "x" + std::to_string(box->height);
    text += "\n";
    return false;
  });
  return text;
}

// Window managers that follow the EWMH standard set this property on the root window.
bool XClient::ManagerRunning() {
  return PropertyBytes(display_, DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK")
      .has_value();
}

Picture XClient::Grab(int x, int y, int width, int height) {
  Picture picture{width, height,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  // Reading from the root gives what is on the screen there, including other windows that cover
  // the place. If it fails, as for a rectangle reaching off the screen, the picture stays black at
  // the size asked for.
  XImage* image =
      XGetImage(display_, DefaultRootWindow(display_), x, y, width, height, AllPlanes, ZPixmap);
  if (!image) return picture;
  // Shifts the channel down to bit 0 and stretches it to 0..255. With mask 0xF800 the shift is 11
  // and the mask becomes 31, so a value of 16 gives 16 * 255 / 31 = 131. An empty mask gives 0
  // instead of dividing by zero.
  auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    return static_cast<std::uint8_t>(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
  };
  std::uint8_t* out = picture.rgb.data();
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      const unsigned long pixel = XGetPixel(image, px, py);
      *out++ = channel(pixel, image->red_mask);
      *out++ = channel(pixel, image->green_mask);
      *out++ = channel(pixel, image->blue_mask);
    }
  XDestroyImage(image);
  return picture;
}

void XClient::Sync() {
  // False keeps events that have arrived in the queue instead of discarding them.
  XSync(display_, False);
}

void XClient::MovePointer(int x, int y) {
  XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
  Sync();
}

void XClient::Button(int button, bool down) {
  XTestFakeButtonEvent(display_, button, down ? True : False, CurrentTime);
  Sync();
}

void XClient::Click(int x, int y) {
  MovePointer(x, y);
  // The pauses let the program see the pointer arrive before the press, and the button held for a
  // moment.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Button(1, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Button(1, false);
}

void XClient::Key(const std::string& keysym, bool down) {
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym.c_str()));
  // An unknown keysym name, or one that no key of the current layout yields, sends nothing.
  if (code == 0) return;
  XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
  Sync();
}

void XClient::PressKey(const std::string& keysym) {
  Key(keysym, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Key(keysym, false);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

// Letters and digits are their own keysym names, and a capital is its lower-case key with Shift
// held: "Ab" presses Shift+a, then b. Punctuation has names of its own, such as "minus", so it
// isn't typed by this.
void XClient::Type(const std::string& text) {
  for (const char c : text) {
    const bool shift = std::isupper(static_cast<unsigned char>(c));
    const std::string keysym =
        c == ' ' ? "space" : std::string(1, static_cast<char>(std::tolower(c)));
    if (shift) Key("Shift_L", true);
    PressKey(keysym);
    if (shift) Key("Shift_L", false);
  }
}

// Asks the program to close, as a title bar's button does; the program itself decides what
// follows, and the window isn't destroyed from here.
void XClient::Close(WindowId window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  Sync();
}

void XClient::Resize(WindowId window, int width, int height) {
  // Also moves the window to the screen's top left corner. A window manager may intercept the
  // request, so callers wait for the size they need.
  XMoveResizeWindow(display_, window, 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  Sync();
}

void XClient::Maximise(WindowId window, bool on) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
  event.xclient.data.l[1] =
      static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  event.xclient.data.l[2] =
      static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  event.xclient.data.l[3] = 1;  // from an application
  // The message goes to the root window with these masks because that is where a window manager
  // listens; with none running, nothing acts on it.
  XSendEvent(display_, DefaultRootWindow(display_), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  Sync();
}

bool WritePicturePng(const Picture& picture, const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_RGB;
  // A row stride of 0 tells libpng that rows follow each other without padding, as Grab() lays
  // them out: three bytes a pixel, top row first.
  return png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr) != 0;
}

}  // namespace e2e
