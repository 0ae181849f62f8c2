/*
 * Checks how a list of key=value skin properties turns into the view settings of one display mode.
 * A shared property list is read once per mode, and each table row gives the thumbnail size and
 * preview size that must come out. A separate test covers the preview background, which is the
 * same key for the whole view and stays an invalid QColor when it is absent or unreadable.
 */
#include "gui/explorer/explorerviewsettings.h"

#include <gtest/gtest.h>

namespace kvr {
namespace {

// The table relies on the gaps here: no medium keys, no preview height for large, and a large
// width that is not a number.
const QStringList kSkin{
    QStringLiteral("thumb.small.width=90"),         QStringLiteral("thumb.small.height=80"),
    QStringLiteral("thumb.small.previewWidth=300"), QStringLiteral("thumb.small.previewHeight=200"),
    QStringLiteral("thumb.large.width=abc"),        QStringLiteral("thumb.large.height=160"),
    QStringLiteral("thumb.large.previewWidth=640"), QStringLiteral("details.previewWidth=111"),
    QStringLiteral("details.previewHeight=222"),    QStringLiteral("preview.backgroundColor=clBlack"),
};

struct ViewCase
{
    const char* what;
    TExplorerDisplay display;
    QStringList properties;
    QSize thumb;
    int previewWidth;
    int previewHeight;
};

class ExplorerViewSettingsTest : public ::testing::TestWithParam<ViewCase>
{
};

TEST_P(ExplorerViewSettingsTest, ReadsTheSkinKeysOfTheDisplay)
{
    const ViewCase& c = GetParam();
    const TExplorerViewSettings view = TExplorerViewSettings::FromSkin(c.display, c.properties);
    EXPECT_EQ(view.ThumbSize, c.thumb) << c.what;
    EXPECT_EQ(view.PreviewWidth, c.previewWidth) << c.what;
    EXPECT_EQ(view.PreviewHeight, c.previewHeight) << c.what;
}

// For ThumbsLarge the valid height 160 is dropped together with the invalid width, so the size is
// 70 x 70 and not 70 x 160. For Details, previewWidth=111 ends up in PreviewHeight and
// previewHeight=222 in PreviewWidth.
INSTANTIATE_TEST_SUITE_P(
    Table, ExplorerViewSettingsTest,
    ::testing::Values(
        ViewCase{"all keys", TExplorerDisplay::ThumbsSmall, kSkin, {90, 80}, 300, 200},
        ViewCase{
            "an invalid width falls back to 70 x 70", TExplorerDisplay::ThumbsLarge, kSkin, {70, 70}, 640, 0},
        ViewCase{"no keys", TExplorerDisplay::ThumbsMedium, kSkin, {70, 70}, 0, 0},
        ViewCase{"the detail keys are read crosswise", TExplorerDisplay::Details, kSkin, {70, 70}, 222, 111},
        ViewCase{"no skin at all", TExplorerDisplay::ThumbsSmall, {}, {70, 70}, 0, 0}));

TEST(ExplorerViewSettingsColourTest, TheBackgroundIsASkinColourOrNone)
{
    EXPECT_EQ(TExplorerViewSettings::FromSkin(TExplorerDisplay::ThumbsSmall, kSkin).PreviewBackground,
              QColor(Qt::black));
    // After the leading 00 the hex digits run blue, green, red: FF is blue, 80 green and 00 red.
    EXPECT_EQ(TExplorerViewSettings::FromSkin(TExplorerDisplay::ThumbsSmall,
                                              {QStringLiteral("preview.backgroundColor=$00FF8000")})
                  .PreviewBackground,
              QColor(0x00, 0x80, 0xFF));
    EXPECT_FALSE(
        TExplorerViewSettings::FromSkin(TExplorerDisplay::ThumbsSmall, {}).PreviewBackground.isValid());
    EXPECT_FALSE(TExplorerViewSettings::FromSkin(TExplorerDisplay::ThumbsSmall,
                                                 {QStringLiteral("preview.backgroundColor=nonsense")})
                     .PreviewBackground.isValid());
}

} // namespace
} // namespace kvr
