// The build text of a plugin's shared object, read from the file without loading it.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/plugins/sharedobjectbuild.h"
#include "support/settingsfixture.h"

namespace kvr {
namespace {

const QString kWithBuild = QStringLiteral(KVR_TEST_PLUGIN_BIN "/buildplugin.so");
const QString kWithoutBuild = QStringLiteral(KVR_TEST_PLUGIN_BIN "/nobuildplugin.so");

TEST(SharedObjectBuildTest, ReadsTheBuildSectionOfARealSharedObject)
{
    EXPECT_EQ(TSharedObjectBuild::Read(kWithBuild), QStringLiteral("2.0.0.10"));
    EXPECT_EQ(TSharedObjectBuild::Read(kWithoutBuild), QString());
    EXPECT_EQ(TSharedObjectBuild::Read(QStringLiteral("/nonexistent/x.so")), QString());
}

TEST(SharedObjectBuildTest, DamagedFilesGiveNoBuild)
{
    const QByteArray good = test::ReadAll(kWithBuild);
    ASSERT_GT(good.size(), 64);
    ASSERT_EQ(good.at(4), 2) << "the offsets below are those of a 64-bit ELF header";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // Section headers past the end, a truncated file, a name-table index beyond the sections.
    QByteArray farHeaders = good;
    farHeaders.replace(0x28, 8, QByteArray("\xff\xff\xff\xff\xff\xff\xff\x7f", 8));
    QByteArray badNames = good;
    badNames.replace(0x3e, 2, QByteArray("\xfe\xff", 2));
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("not a shared object")},
        {"magic only", QByteArray("\x7f"
                                  "ELF",
                                  4)},
        {"truncated", good.left(good.size() / 2)},
        {"far section headers", farHeaders},
        {"name table out of range", badNames},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(test::WriteAll(path, c.bytes));
        EXPECT_EQ(TSharedObjectBuild::Read(path), QString()) << c.name;
    }
}

} // namespace
} // namespace kvr
