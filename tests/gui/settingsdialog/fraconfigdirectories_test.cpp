#include "gui/settingsdialog/fraconfigdirectories.h"

#include <gtest/gtest.h>

namespace kvr {
namespace {

TEST(FraConfigDirectoriesFormatSize, ShowsMegabytesUpTo1024AndGigabytesAbove)
{
    const struct
    {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {-1, "0 MB"},         {0, "0 MB"},          {1048575, "0 MB"}, {1073741824, "1024 MB"},
        {1610612736, "1 GB"}, {2147483648, "2 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFraConfigDirectories::FormatSize(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

} // namespace
} // namespace kvr
