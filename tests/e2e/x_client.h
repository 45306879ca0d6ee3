// A client of the test's X server that looks and acts as a player would: it finds windows by
// their title, reads their pixels, and moves the pointer, clicks and types through the XTest
// extension, so the program gets the same events as from a real mouse and keyboard.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "e2e/picture.h"

typedef struct _XDisplay Display;

namespace e2e {

using WindowId = unsigned long;

struct WindowBox {
  int x, y;  // the client area's top-left corner on the screen
  int width, height;
};

class XClient {
 public:
  // Connects to the display; Ok() tells whether that worked.
  explicit XClient(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool Ok() const { return display_ != nullptr; }
  int ScreenWidth() const;
  int ScreenHeight() const;

  // A viewable window whose title (_NET_WM_NAME, else WM_NAME) is the text, searched anew each
  // call; nothing once the time is up.
  std::optional<WindowId> FindWindow(const std::string& title, std::chrono::milliseconds limit);
  bool WindowGone(WindowId window, std::chrono::milliseconds limit);
  std::optional<WindowBox> Box(WindowId window);
  // Left, right, top and bottom of the frame a window manager put around the window; nothing
  // when no manager announced one within the time.
  std::optional<std::vector<long>> FrameExtents(WindowId window, std::chrono::milliseconds limit);
  // Every window with a title, whether it shows, and its place: for a failure's report.
  std::string DescribeWindows();
  // Whether the window manager is running and has announced itself.
  bool ManagerRunning();

  // The pixels of a rectangle of the screen as shown.
  Picture Grab(int x, int y, int width, int height);
  Picture Grab(const WindowBox& box) { return Grab(box.x, box.y, box.width, box.height); }

  // Input through XTest, in screen coordinates.
  void MovePointer(int x, int y);
  void Button(int button, bool down);
  void Click(int x, int y);
  void Key(const std::string& keysym, bool down);
  void PressKey(const std::string& keysym);
  // Types the text's letters, digits and spaces as key presses, lower case unless with Shift.
  void Type(const std::string& text);

  // Asks the window to close as its close box does (WM_DELETE_WINDOW).
  void Close(WindowId window);
  // Asks for the window's client area to take the size, as dragging its edge does, and for the
  // window to move to the screen's top-left corner, so that all of it stays on the screen.
  void Resize(WindowId window, int width, int height);
  // Asks the window manager to maximise the window (with `on`) or to give it back its size, as
  // the title bar's button does.
  void Maximise(WindowId window, bool on);

 private:
  void Sync();

  Display* display_ = nullptr;
};

}  // namespace e2e
