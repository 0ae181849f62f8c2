/*
 * Checks that the input desktop counts as available with its check switched on or off, and that
 * the cursor position matches the one Qt reports.
 */
#include <QCursor>

#include <gtest/gtest.h>

#include "system/inputdevicetools.h"

using namespace kvr;

TEST(InputDeviceToolsTest, TheInputDesktopIsAlwaysAvailable)
{
    EXPECT_TRUE(TInputDeviceTools::InputDesktopCheck()) << "on at start";
    EXPECT_TRUE(TInputDeviceTools::IsInputDesktopAvailable());
    TInputDeviceTools::SetInputDesktopCheck(false);
    EXPECT_TRUE(TInputDeviceTools::IsInputDesktopAvailable());
    TInputDeviceTools::SetInputDesktopCheck(true);
    EXPECT_EQ(TInputDeviceTools::GetCursorPos(), QCursor::pos());
}
