// The start-up dialog's window on Windows, where the system draws its title bar: the title fits.
#include <gtest/gtest.h>

#include <string>

#include "platform/gui.h"
#include "platform/headless/headless.h"

// After the game's headers: its macros would rename the game's own names.
#include <windows.h>

namespace {

// The width the title bar leaves for the title: the window's, less its frame, the small icon
// and the buttons it shows (minimise and maximise come together, greyed or not).
int RoomForTitle(HWND window) {
  RECT box{};
  GetWindowRect(window, &box);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  const int buttons = style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX) ? 3 : 1;
  const int frame = GetSystemMetrics(SM_CXFIXEDFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
  return (box.right - box.left) - 2 * frame - GetSystemMetrics(SM_CXSMICON) -
         buttons * GetSystemMetrics(SM_CXSIZE) - 8;
}

// The title's width in the system's caption font.
int TitleWidth(const std::wstring& title) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return -1;
  HDC screen = GetDC(nullptr);
  HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
  HGDIOBJ old = SelectObject(screen, font);
  SIZE size{};
  GetTextExtentPoint32W(screen, title.c_str(), static_cast<int>(title.size()), &size);
  SelectObject(screen, old);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  return size.cx;
}

TEST(DialogWindowsTest, TheTitleFitsBesideTheCloseButton) {
  headless::Start();
  headless::UseRealDialog(true);
  const Gadget window = CreateGuiWindow("Zirkulon screen mode", 220, 190);
  headless::ScriptGui({{GuiEventKind::kWindowClose, "Zirkulon screen mode"}});
  ASSERT_EQ(WaitGuiEvent().kind, GuiEventKind::kWindowClose);
  HWND shown = FindWindowW(nullptr, L"Zirkulon screen mode");
  ASSERT_NE(shown, nullptr);
  const LONG_PTR style = GetWindowLongPtrW(shown, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU) << "the close button stays";
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) << "no other button takes the room";
  EXPECT_LE(TitleWidth(L"Zirkulon screen mode"), RoomForTitle(shown));
  FreeGadget(window);
  headless::UseRealDialog(false);
  headless::Stop();
}

}  // namespace
