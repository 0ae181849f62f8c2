/*
 * Asks a probe which image coders are missing: known formats give an empty list, and an unknown
 * name is returned without the known one beside it.
 */
#include <gtest/gtest.h>

#include "business/image/magickcoderprobe.h"

using namespace kvr;

TEST(MagickCoderProbe, TheProgramsFormatsAreThereAndAnUnknownOneIsNot)
{
    TMagickCoderProbe probe;
    EXPECT_TRUE(probe.MissingCoders({QStringLiteral("JPEG"), QStringLiteral("TIFF"), QStringLiteral("PNG")})
                    .isEmpty());
    EXPECT_EQ(probe.MissingCoders({QStringLiteral("PNG"), QStringLiteral("NOSUCHCODER")}),
              QStringList{QStringLiteral("NOSUCHCODER")});
}
