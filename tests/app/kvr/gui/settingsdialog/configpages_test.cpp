// The pages of the settings dialog per mode, edition and export switches.
#include <gtest/gtest.h>

#include "app/kvr/gui/settingsdialog/configpages.h"

namespace kvr {
namespace {

// Checks, case by case, how the mode, the partner flag and the two export switches decide which
// settings pages appear. Mode 0 gives the full dialog, mode 1 the dealer page alone and mode 2 the
// internet side. In mode 0 the partner flag removes the user page. The directory export needs both
// switches and a mode other than 1.
TEST(ConfigPagesTest, EachModeShowsItsPages)
{
    struct Case
    {
        int mode;
        bool partner;
        bool directory;
        bool individualization;
        TConfigPages expected; // user, dealer, internet, directory export, other
    };
    const Case cases[] = {
        {0, false, true, true, {true, true, true, true, true}},
        {0, true, true, true, {false, true, true, true, true}},
        {0, false, true, false, {true, true, true, false, true}},
        {0, false, false, true, {true, true, true, false, true}},
        {1, false, true, true, {false, true, false, false, false}},
        {1, true, true, true, {false, true, false, false, false}},
        {2, false, true, true, {false, false, true, true, false}},
        {2, false, true, false, {false, false, true, false, false}},
        {2, true, true, true, {false, false, true, true, false}},
    };
    for (const Case& c : cases) {
        // All rows share the expectations below, so the trace tells which row failed; comparing
        // page by page tells which page.
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " partner " << c.partner << " export "
                                        << c.directory << c.individualization);
        const TConfigPages pages = TConfigPages::For(c.mode, c.partner, c.directory, c.individualization);
        EXPECT_EQ(pages.user, c.expected.user);
        EXPECT_EQ(pages.dealer, c.expected.dealer);
        EXPECT_EQ(pages.internet, c.expected.internet);
        EXPECT_EQ(pages.directoryExport, c.expected.directoryExport);
        EXPECT_EQ(pages.other, c.expected.other);
    }
}

} // namespace
} // namespace kvr
