/*
 * Checks the pictures a skin declares and the texts that point into them, such as
 * "@buttons[0,40]". Each test gets a temporary folder with small pictures, one of them with
 * damaged pixels, and later tests add a set of maps declared in XML. Sizes are read at declaration
 * and pixels on demand, and a piece is then checked against the size of its map. Failures show up
 * in three ways, as an error kept by the map, as a logged warning or as an exception, and the
 * tests fix which one applies where.
 */
#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "gui/skinlayout/skinimagemap.h"
#include "skinlayouttest.h"
#include "support/qtprint.h"
#include "support/scopedlog.h"
#include "support/thrownmessage.h"

namespace kvr::test {
namespace {

constexpr QRgb kHalfGreen = 0x8000ff00; // half-transparent pure green, not premultiplied

// The suffix of the path chooses the file format. ASSERT_TRUE returns from this helper alone, so
// after a failed save the calling test still runs on.
void SavePicture(const QString& path, QSize size, QRgb firstPixel = 0xffff0000)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(0xff3366ffu);
    image.setPixel(0, 0, firstPixel);
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

// A PNG whose header is whole but whose pixel data is garbage: its size can be read, its pixels not.
void SaveBrokenPng(const QString& path, QSize size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The picture is encoded in memory first, so its bytes can be altered before they reach the
    // disk.
    buffer.open(QIODevice::WriteOnly);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.save(&buffer, "PNG");
    // The chunk named IDAT holds the pixels; the header with width and height lies before it and
    // stays intact.
    const qsizetype idat = bytes.indexOf("IDAT");
    ASSERT_GT(idat, 0);
    // Starts after the four letters of the chunk name and stops before the last 12 bytes, which
    // are the closing IEND chunk: 4 for length, 4 for name and 4 for checksum. What lies between,
    // including the checksum of the data, is overwritten.
    for (qsizetype i = idat + 4; i < bytes.size() - 12; ++i)
        bytes[i] = char(0x5a);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QDomElement Root(const QString& xml)
{
    QDomDocument doc;
    // EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that returns a value.
    EXPECT_TRUE(doc.setContent(xml));
    return doc.documentElement();
}

class SkinImageMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        folder = m_dir.path();
        SavePicture(folder + QStringLiteral("/buttons.png"), QSize(200, 100), kHalfGreen);
        // Stored with an upper-case suffix but declared later as "short.png", so finding it on a
        // case-sensitive file system depends on a lookup that ignores case.
        SavePicture(folder + QStringLiteral("/short.PNG"), QSize(200, 60));
        SavePicture(folder + QStringLiteral("/photo.jpg"), QSize(32, 16));
        SavePicture(folder + QStringLiteral("/logo.png"), QSize(50, 20));
        SaveBrokenPng(folder + QStringLiteral("/broken.png"), QSize(64, 48));
    }

    QString folder;

private:
    // Removes the folder and its pictures when the fixture is destroyed, so a map cannot read its
    // file after the test.
    QTemporaryDir m_dir;
};

TEST_F(SkinImageMapTest, SizeComesFromTheHeaderAlone)
{
    // The pixels of this file are garbage, so a size of 64 by 48 without an error shows that
    // ReadSize does not decode them. The name also differs in case from the one on disk.
    TSkinImageMap broken(QStringLiteral("broken"), QStringLiteral("BROKEN.png"));
    broken.ReadSize(folder);
    EXPECT_EQ(broken.Size(), QSize(64, 48));
    EXPECT_EQ(broken.Error(), imeNone);
    EXPECT_FALSE(broken.IsLoaded());

    TSkinImageMap gone(QStringLiteral("gone"), QStringLiteral("gone.png"));
    gone.ReadSize(folder);
    EXPECT_EQ(gone.Error(), imeFileNotExists);
    EXPECT_TRUE(gone.HasError());
    EXPECT_EQ(SkinImageMapErrorName(gone.Error()), QStringLiteral("imeFileNotExists"));
    EXPECT_EQ(SkinImageMapErrorName(imeNone), QStringLiteral("imeNone"));
}

TEST_F(SkinImageMapTest, PngKeepsItsAlphaOtherFormatsAreOpaque)
{
    TSkinImageMap buttons(QStringLiteral("buttons"), QStringLiteral("buttons.png"));
    buttons.LoadImage(folder);
    ASSERT_TRUE(buttons.IsLoaded());
    EXPECT_EQ(buttons.Picture().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(buttons.Picture().size(), QSize(200, 100));
    // The expected value has its colour scaled by alpha: 0x8000ff00 becomes 0x80008000, as green
    // 255 times 128/255 is 128.
    EXPECT_EQ(buttons.Picture().pixel(0, 0), qPremultiply(kHalfGreen));

    TSkinImageMap photo(QStringLiteral("photo"), QStringLiteral("photo.jpg"));
    photo.LoadImage(folder);
    ASSERT_TRUE(photo.IsLoaded());
    EXPECT_EQ(photo.Picture().format(), QImage::Format_ARGB32_Premultiplied);
    // Just the alpha is compared, since JPEG compression may shift the colours.
    EXPECT_EQ(qAlpha(photo.Picture().pixel(5, 5)), 255);

    // Loaded once: a second load keeps the picture the controls already share.
    const qint64 key = buttons.Picture().cacheKey();
    buttons.LoadImage(folder);
    EXPECT_EQ(buttons.Picture().cacheKey(), key);
    buttons.Unload();
    EXPECT_FALSE(buttons.IsLoaded());
}

TEST_F(SkinImageMapTest, LoadingAMissingFileIsAnErrorOfTheMapAnUnreadableOneRaises)
{
    TSkinImageMap gone(QStringLiteral("gone"), QStringLiteral("gone.png"));
    // A file that is not there is noted in the map without an exception, so callers have to look
    // at Error or IsLoaded after LoadImage.
    EXPECT_EQ(ThrownMessage([&] { gone.LoadImage(folder); }), kNothingThrown);
    EXPECT_EQ(gone.Error(), imeFileNotExists);
    EXPECT_FALSE(gone.IsLoaded());

    // ReadSize accepts this same file, so damaged pixels come to light no earlier than LoadImage,
    // which raises with the folder and file in its message.
    TSkinImageMap broken(QStringLiteral("broken"), QStringLiteral("broken.png"));
    EXPECT_EQ(ThrownMessage([&] { broken.LoadImage(folder); }),
              QStringLiteral("TSkinImageMap.LoadImage(%1): broken.png").arg(folder));
    EXPECT_FALSE(broken.IsLoaded());
}

// IsImageMapPath is the weaker test: "@m1,2]" passes it but does not parse, for want of the
// opening bracket. "@[1,2]" does parse, with an empty name, so HasMap must be asked separately.
TEST(SkinImageMapPathTest, ParseTable)
{
    const struct
    {
        const char* text;
        bool isPath;
        bool parses;
        const char* map;
        QPoint point;
    } cases[] = {
        {"@m[1,2]", true, true, "m", {1, 2}},
        {"@buttons[0,40]", true, true, "buttons", {0, 40}},
        {"@Caption Map[ -3 , 15 ]", true, true, "Caption Map", {-3, 15}},
        {"@[1,2]", true, true, "", {1, 2}},
        {"m[1,2]", false, false, "", {}},
        {"@m1,2]", true, false, "", {}},
        {"@m[1,2", false, false, "", {}},
        {"buttons.png", false, false, "", {}},
        {"", false, false, "", {}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(TSkinImageMapPath::IsImageMapPath(text), c.isPath) << c.text;
        TSkinImageMapPath path;
        // The old name shows that Parse replaces it even when it returns false; no case may end
        // with "earlier".
        path.mapName = QStringLiteral("earlier");
        EXPECT_EQ(path.Parse(text), c.parses) << c.text;
        EXPECT_EQ(path.mapName, QString::fromLatin1(c.map)) << c.text;
        EXPECT_EQ(path.HasMap(), c.map[0] != '\0') << c.text;
        // The point is compared after a successful parse alone; its value after a failed one is
        // left open.
        if (c.parses) {
            EXPECT_EQ(path.point, c.point) << c.text;
        }
    }
    TSkinImageMapPath path;
    ASSERT_TRUE(path.Parse(QStringLiteral("@btn[120,7]")));
    EXPECT_EQ(path.Text(), QStringLiteral("@btn[120,7]"));
}

// Two failures must be told apart: a text without the right brackets makes Parse return false,
// while brackets around anything but two whole numbers make it raise. Even then no map name is
// left behind.
TEST(SkinImageMapPathTest, CoordinatesThatAreNoNumbersRaise)
{
    for (const char* text : {"@m[a,2]", "@m[1,b]", "@m[12]", "@m[]", "@m[1,2,3]"}) {
        TSkinImageMapPath path;
        const QString input = QString::fromLatin1(text);
        const QString thrown = ThrownContext([&] { path.Parse(input); });
        EXPECT_TRUE(thrown.startsWith(QStringLiteral("TSkinImageMapPath.Parse | '"))) << thrown.toStdString();
        EXPECT_TRUE(thrown.endsWith(QStringLiteral("' is not a valid integer value")))
            << thrown.toStdString();
        EXPECT_FALSE(path.HasMap()) << text;
    }
}

class SkinImageMapsTest : public SkinImageMapTest
{
protected:
    void SetUp() override
    {
        // The pictures must exist before the declarations are loaded, because loading them reads
        // the sizes from the folder.
        SkinImageMapTest::SetUp();
        // A caption element becomes a map just as a map element does, and the XML comment between
        // them is skipped, so this gives three maps in the order of declaration.
        maps.LoadRessources(Root(QStringLiteral(R"(<ressources>
            <map name="buttons" file="buttons.png"/>
            <!-- pictures of text -->
            <caption name="Short" file="short.png"/>
            <map name="gone" file="gone.png"/>
        </ressources>)")),
                            folder, QStringLiteral("fraWarenkorb"));
    }

    TSkinImageMaps maps;
};

TEST_F(SkinImageMapsTest, DeclaredMapsAreSizedAndKeptWithTheirErrors)
{
    ScopedLog log;
    // The fixture filled its own maps before this log was opened, so a second set is declared here
    // to record the warnings.
    TSkinImageMaps declared;
    declared.LoadRessources(Root(QStringLiteral(R"(<ressources>
        <map name="buttons" file="buttons.png"/><map name="gone" file="gone.png"/></ressources>)")),
                            folder, QStringLiteral("fraWarenkorb"));
    ASSERT_EQ(declared.Maps().size(), 2u);
    EXPECT_EQ(declared.Maps()[0]->Size(), QSize(200, 100));
    EXPECT_EQ(declared.Maps()[1]->Error(), imeFileNotExists);
    EXPECT_TRUE(log.Text().contains(Logged(
        TLogLevel::Warning,
        QStringLiteral("Skin fraWarenkorb: Error imeFileNotExists in declaration of ressource gone."))))
        << log.Text().toStdString();
    EXPECT_FALSE(log.Text().contains(QStringLiteral("ressource buttons")));

    // The map whose file is not there stays in the list, so positions follow the declarations.
    // Find goes by name, ignores case and gives null for an unknown name.
    ASSERT_EQ(maps.Maps().size(), 3u);
    EXPECT_EQ(maps.Find(QStringLiteral("SHORT")), maps.Maps()[1].get());
    EXPECT_EQ(maps.Find(QStringLiteral("short"))->Size(), QSize(200, 60));
    EXPECT_EQ(maps.Find(QStringLiteral("none")), nullptr);
    // Declaring maps reads sizes but loads no pictures; a map counts as loaded after its own
    // LoadImage and until UnloadAll.
    EXPECT_TRUE(maps.LoadedMaps().empty());
    maps.Find(QStringLiteral("buttons"))->LoadImage(folder);
    EXPECT_EQ(maps.LoadedMaps(), std::vector<TSkinImageMap*>{maps.Find(QStringLiteral("buttons"))});
    maps.UnloadAll();
    EXPECT_TRUE(maps.LoadedMaps().empty());
}

// The reasons show an order of checks: an unknown map is reported before a wrong one, as
// "@nomap[0,0]" with buttons required gives "does not exist". A piece may touch the far edges: 80
// + 120 = 200 and 70 + 30 = 100 just fit into buttons, while 81 + 120 = 201 does not. Parse
// returns false for one malformed path and raises for another, yet both end here as "could not be
// parsed".
TEST_F(SkinImageMapsTest, PiecesAreCheckedAgainstTheirMap)
{
    const struct
    {
        const char* path;
        QSize size;
        const char* required;
        const char* reason; // empty: the piece is usable
    } cases[] = {
        {"@buttons[0,40]", {120, 30}, "", ""},
        {"@BUTTONS[80,70]", {120, 30}, "buttons", ""},
        {"@short[0,40]",
         {120, 30},
         "",
         "Image rect right 120, bottom 70 violating imagemap extents width 200, height 60"},
        {"@buttons[81,0]",
         {120, 30},
         "",
         "Image rect right 201, bottom 30 violating imagemap extents width 200, height 100"},
        {"buttons.png", {120, 30}, "", "File does not exist"},
        {"@buttons(0,40)", {120, 30}, "", "File does not exist"},
        {"@buttons0,40]", {120, 30}, "", "ImagePath @buttons0,40] could not be parsed"},
        {"@buttons[x,40]", {120, 30}, "", "ImagePath @buttons[x,40] could not be parsed"},
        {"@nomap[0,0]", {10, 10}, "", "ImageMap nomap does not exist"},
        {"@[0,0]", {10, 10}, "", "ImageMap  does not exist"},
        {"@short[0,0]", {10, 10}, "buttons", "ImageMap has to be buttons but was short"},
        {"@nomap[0,0]", {10, 10}, "buttons", "ImageMap nomap does not exist"},
        {"@gone[0,0]", {10, 10}, "", "Error loading image from map (imeFileNotExists)"},
    };
    for (const auto& c : cases) {
        // A fresh log for each case keeps the warning of an earlier one from deciding the check.
        ScopedLog log;
        // An odd starting value shows that a refused piece leaves the caller's rectangle alone.
        QRect rect(1, 2, 3, 4);
        const QString path = QString::fromLatin1(c.path);
        const bool usable =
            maps.CheckPiece(path, c.size, QString::fromLatin1(c.required), QStringLiteral("fraWarenkorb"),
                            QStringLiteral("btnWeiter"), TSkinImagePieceKind::Control, &rect);
        const QString reason = QString::fromLatin1(c.reason);
        EXPECT_EQ(usable, reason.isEmpty()) << c.path;
        if (reason.isEmpty()) {
            TSkinImageMapPath parsed;
            parsed.Parse(path);
            EXPECT_EQ(rect, QRect(parsed.point, c.size)) << c.path;
            EXPECT_FALSE(log.Text().contains(QStringLiteral("not loaded"))) << c.path;
        } else {
            EXPECT_EQ(rect, QRect(1, 2, 3, 4)) << c.path;
            EXPECT_TRUE(log.Text().contains(
                Logged(TLogLevel::Warning,
                       QStringLiteral("Skin fraWarenkorb: Image %1 for element btnWeiter of type control "
                                      "not loaded: %2")
                           .arg(path, reason))))
                << log.Text().toStdString();
        }
    }
}

TEST_F(SkinImageMapsTest, TheSourceRectangleOfAPiece)
{
    QRect rect;
    ASSERT_TRUE(maps.CheckPiece(QStringLiteral("@buttons[0,40]"), QSize(120, 30), QString(),
                                QStringLiteral("host"), QStringLiteral("btn"), TSkinImagePieceKind::Control,
                                &rect));
    EXPECT_EQ(rect.x(), 0);
    EXPECT_EQ(rect.y(), 40);
    // The sum gives the edge just past the piece, 120; QRect::right() would give 119.
    EXPECT_EQ(rect.x() + rect.width(), 120);
    EXPECT_EQ(rect.y() + rect.height(), 70);

    ScopedLog log;
    // The file lies in the folder, yet a plain name is refused, since CheckPiece receives no
    // folder to look in. It has to be turned into a map path by RegisterFileImageMap first.
    EXPECT_FALSE(maps.CheckPiece(QStringLiteral("logo.png"), QSize(50, 20), QString(), QStringLiteral("host"),
                                 QStringLiteral("imgLogo"), TSkinImagePieceKind::Image, &rect));
    EXPECT_TRUE(log.Text().contains(QStringLiteral(
        "Skin host: Image logo.png for element imgLogo of type image not loaded: File does not exist")))
        << log.Text().toStdString();
}

// The file name serves as the map name and the piece starts at 0,0, so the returned path can go
// straight into CheckPiece.
TEST_F(SkinImageMapsTest, APlainFileBecomesAMapOfItsOwn)
{
    ScopedLog log;
    EXPECT_EQ(maps.RegisterFileImageMap(QStringLiteral("logo.png"), folder, QStringLiteral("host")),
              QStringLiteral("@logo.png[0,0]"));
    const TSkinImageMap* logo = maps.Find(QStringLiteral("logo.png"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->File(), QStringLiteral("logo.png"));
    EXPECT_EQ(logo->Size(), QSize(50, 20));
    QRect rect;
    EXPECT_TRUE(maps.CheckPiece(QStringLiteral("@logo.png[0,0]"), QSize(50, 20), QString(),
                                QStringLiteral("host"), QStringLiteral("imgLogo"), TSkinImagePieceKind::Image,
                                &rect));

    // The same file again shares the map; a missing one is reported and left out.
    EXPECT_EQ(maps.RegisterFileImageMap(QStringLiteral("LOGO.png"), folder, QStringLiteral("host")),
              QStringLiteral("@LOGO.png[0,0]"));
    // A path comes back even though no map was added, so the result does not tell whether the file
    // was found; a later lookup of the map does.
    EXPECT_EQ(maps.RegisterFileImageMap(QStringLiteral("missing.png"), folder, QStringLiteral("host")),
              QStringLiteral("@missing.png[0,0]"));
    // Three declared maps plus logo.png make four; LOGO.png found the existing map and missing.png
    // added none.
    EXPECT_EQ(maps.Maps().size(), 4u);
    EXPECT_EQ(maps.Find(QStringLiteral("missing.png")), nullptr);
    EXPECT_TRUE(log.Text().contains(
        QStringLiteral("Skin host: Error imeFileNotExists in declaration of ressource missing.png.")));
    EXPECT_FALSE(log.Text().contains(QStringLiteral("ressource logo.png")));
    EXPECT_FALSE(log.Text().contains(QStringLiteral("ressource LOGO.png")));

    maps.Clear();
    EXPECT_TRUE(maps.Maps().empty());
}

// FromXml takes over the attributes as written, including the backslash, and does not touch the
// file: the size stays 0 by 0 and no error is set, although no such picture exists here.
TEST(SkinImageMapXmlTest, NameAndFileFromTheDeclaration)
{
    const std::unique_ptr<TSkinImageMap> map =
        TSkinImageMap::FromXml(Root(QStringLiteral(R"(<map name="btn" file="pics\buttons.png"/>)")));
    EXPECT_EQ(map->Name(), QStringLiteral("btn"));
    EXPECT_EQ(map->File(), QStringLiteral("pics\\buttons.png"));
    EXPECT_EQ(map->Size(), QSize(0, 0));
    EXPECT_EQ(map->Error(), imeNone);
    EXPECT_FALSE(map->IsLoaded());
}

} // namespace
} // namespace kvr::test
