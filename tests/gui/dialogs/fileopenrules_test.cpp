// The chooser's rules: drive roots, the file filter, the chosen file's name and the checks on OK.
#include <gtest/gtest.h>

#include "gui/dialogs/fileopenrules.h"

namespace kvr {
namespace {

TEST(FileOpenRulesTest, DriveRootsAreALetterAColonAndAnOptionalBackslash)
{
    // A forward slash, a digit, a second letter or anything after the backslash rules a name out.
    // So does an umlaut: only the plain Latin letters name a drive.
    const std::pair<const char*, bool> cases[] = {
        {"C:", true}, {"c:\\", true}, {"z:", true},     {"C:/", false}, {"1:", false},
        {"C", false}, {"CC:", false}, {"C:\\x", false}, {"", false},    {"ä:", false},
    };
    // Read as UTF-8 so that "ä:" arrives as two characters and fails because of its letter, not
    // its length.
    for (const auto& [name, root] : cases)
        EXPECT_EQ(TFileOpenRules::IsDriveRoot(QString::fromUtf8(name)), root) << name;
}

TEST(FileOpenRulesTest, TheChosenFileIsTheSelectedOneOrTheTypedNameInTheFolderWithTheOnlyExtension)
{
    const QStringList one{".jpg"};
    const QStringList two{".jpg", ".png"};
    struct Case
    {
        QString typed;
        QString selected;
        QString directory;
        QStringList extensions;
        QString result;
    };
    // The extension is added only when exactly one is allowed and the typed name has none: "bild"
    // becomes bild.jpg for one extension and stays "bild" for two, and bild.png is kept. A typed
    // absolute path overrides the folder, a trailing slash is not doubled, and without typed text
    // the selected file counts.
    const Case cases[] = {
        {"bild", "", "/x", one, "/x/bild.jpg"},      {"bild", "", "/x", two, "/x/bild"},
        {"bild.png", "", "/x/", one, "/x/bild.png"}, {"/y/bild", "", "/x", one, "/y/bild.jpg"},
        {"bild", "", "", one, "bild.jpg"},           {"", "/x/a.jpg", "/x", one, "/x/a.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFileOpenRules::FileName(c.typed, c.selected, c.directory, c.extensions), c.result)
            << c.typed.toStdString();

    // Case is ignored, but the extension must match exactly, and an empty list accepts no file.
    EXPECT_TRUE(TFileOpenRules::AcceptsFile(QStringLiteral("A.JPG"), one));
    EXPECT_FALSE(TFileOpenRules::AcceptsFile(QStringLiteral("a.jpeg"), one));
    EXPECT_FALSE(TFileOpenRules::AcceptsFile(QStringLiteral("a.jpg"), {}));
    // Hiding the computer node brings in the desktop as root, so the effective options hold both
    // flags.
    EXPECT_EQ(TFileOpenRules::EffectiveOptions(odHideMyComputer), unsigned(odHideMyComputer | odDesktopRoot));
}

TEST(FileOpenRulesTest, OkNeedsAFileUnlessAFolderIsChosenAndAlwaysAKnownFolder)
{
    const QString file = QStringLiteral("Bitte wählen Sie eine Datei aus");
    const QString folder = QStringLiteral("Bitte wählen Sie ein Verzeichnis aus.");
    struct Case
    {
        // 0 asks for a file and 1 for a folder; only the latter passes without a file.
        int kind;
        QString selected;
        QString typed;
        QString directory;
        // Holds the text that keeps the dialog open, or nothing when OK may go ahead.
        std::optional<QString> warning;
    };
    // With no folder known, "bild" is refused because it has no place to go, while "/y/bild"
    // passes because it brings its own folder.
    const Case cases[] = {
        {0, "", "", "/x", file},
        {1, "", "", "/x", std::nullopt},
        {0, "/x/a.jpg", "", "/x", std::nullopt},
        {0, "", "bild", "", folder},
        {0, "", "/y/bild", "", std::nullopt},
        {1, "", "", "", folder},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFileOpenRules::CheckOk(c.kind, c.selected, c.typed, c.directory), c.warning)
            << c.kind << " " << c.typed.toStdString();
}

} // namespace
} // namespace kvr
