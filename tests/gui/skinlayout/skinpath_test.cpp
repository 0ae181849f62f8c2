/*
 * Runs TSkinPath::Resolve against a real folder tree with symbolic links, to pin down which names
 * lead to a file and which give an empty path. A name found inside the skin folder comes back as a
 * full path spelled as on disk. Missing names give an empty path quietly, while names that leave
 * the folder, directly or through a link, also log a warning. The fixture builds the tree anew for
 * each test, and a ScopedLog must exist before Resolve is called to catch its messages.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "gui/skinlayout/skinpath.h"
#include "support/qtprint.h"
#include "support/scopedlog.h"

namespace kvr::test {
namespace {

// Creates the missing parent folders first, because opening a file for writing does not create
// them. It returns void because a fatal ASSERT can only be used in such a function.
void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

// A skin folder beside a folder of private files, with links out of it and inside it.
class SkinPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_top.isValid());
        skin = m_top.filePath(QStringLiteral("skin"));
        outside = m_top.filePath(QStringLiteral("private"));
        Touch(skin + QStringLiteral("/Buttons/Map.PNG"));
        Touch(skin + QStringLiteral("/back.jpg"));
        Touch(outside + QStringLiteral("/secret.png"));
        Touch(m_top.filePath(QStringLiteral("beside.png")));
        // QFile::link takes the target first and the link's own path second. The first two links
        // lead out of the skin folder, one to a file and one to a folder; the third stays inside.
        ASSERT_TRUE(
            QFile::link(outside + QStringLiteral("/secret.png"), skin + QStringLiteral("/secret.png")));
        ASSERT_TRUE(QFile::link(outside, skin + QStringLiteral("/Private")));
        ASSERT_TRUE(
            QFile::link(skin + QStringLiteral("/back.jpg"), skin + QStringLiteral("/Buttons/back.jpg")));
    }

    QString skin;
    QString outside;

private:
    QTemporaryDir m_top;
};

// The result uses the spelling found on disk, not the one asked for: BUTTONS\map.Png gives
// /Buttons/Map.PNG below the skin folder. For a link that stays inside, the path of the link is
// returned and not that of its target.
TEST_F(SkinPathTest, FilesInsideAreFoundWhateverTheCaseAndSeparators)
{
    const QString map = skin + QStringLiteral("/Buttons/Map.PNG");
    const struct
    {
        const char* name;
        QString expected;
    } cases[] = {
        {"Buttons/Map.PNG", map},
        {"buttons/map.png", map},
        {"BUTTONS\\map.Png", map},
        {"./Buttons//Map.PNG", map},
        {"back.jpg", skin + QStringLiteral("/back.jpg")},
        {"buttons/BACK.JPG", skin + QStringLiteral("/Buttons/back.jpg")}, // a link that stays inside
    };
    ScopedLog log;
    for (const auto& c : cases)
        EXPECT_EQ(TSkinPath::Resolve(skin, QString::fromLatin1(c.name)), c.expected) << c.name;
    // A skin folder given with a trailing slash must not produce a double slash in the result.
    EXPECT_EQ(TSkinPath::Resolve(skin + QStringLiteral("/"), QStringLiteral("back.jpg")),
              skin + QStringLiteral("/back.jpg"));
    EXPECT_FALSE(log.Text().contains(QStringLiteral("Warning")));
}

// An empty name and a name that denotes a folder count as missing too, since only files are
// resolved. A missing skin folder gives the same empty result.
TEST_F(SkinPathTest, MissingFilesAndFoldersGiveNothing)
{
    ScopedLog log;
    for (const char* name :
         {"", "missing.png", "Buttons/missing.png", "nothere/Map.PNG", "Buttons", "Buttons/"})
        EXPECT_EQ(TSkinPath::Resolve(skin, QString::fromLatin1(name)), QString()) << name;
    EXPECT_EQ(TSkinPath::Resolve(skin + QStringLiteral("/nothing"), QStringLiteral("back.jpg")), QString());
    EXPECT_FALSE(log.Text().contains(QStringLiteral("outside the skin folder")));
}

// Refusal goes by the form of the name as well as by where it ends. Buttons/../back.jpg and the
// full path of back.jpg both denote a file inside the folder and are still refused.
TEST_F(SkinPathTest, NamesLeadingOutOfTheFolderAreRefusedWithAWarning)
{
    const QString cases[] = {
        QStringLiteral("../beside.png"),       QStringLiteral("..\\private\\secret.png"),
        QStringLiteral("Buttons/../back.jpg"), skin + QStringLiteral("/back.jpg"),
        QStringLiteral("C:\\skin\\back.jpg"),
        QStringLiteral("secret.png"),         // a link to a file outside
        QStringLiteral("private/secret.png"), // through a linked folder, in another case
    };
    for (const QString& name : cases) {
        // A new log for each name, so a warning from an earlier name cannot satisfy the check for
        // this one. The message quotes the name exactly as it was passed in.
        ScopedLog log;
        EXPECT_EQ(TSkinPath::Resolve(skin, name), QString()) << name.toStdString();
        EXPECT_TRUE(log.Text().contains(
            QStringLiteral("Skin file %1 lies outside the skin folder %2").arg(name, skin)))
            << name.toStdString() << "\n"
            << log.Text().toStdString();
    }
}

} // namespace
} // namespace kvr::test
