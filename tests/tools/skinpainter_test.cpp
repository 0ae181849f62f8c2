/*
 * Checks the default skin from two sides. The layout tests read the staged files, collect the
 * pictures that controls cut from larger maps, and test each cut-out against the real size of its
 * map. The painter tests run the separate painter program on the real source or on small tables in
 * temporary folders, and judge it by exit code, error text and the files it leaves. The staged
 * skin and the source folder are only read, so the tests do not depend on each other.
 */
#include <map>
#include <string>
#include <vector>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kvr {
namespace {

// The layouts are checked in this staged folder, and freshly painted pictures are compared with
// it, so it has to be up to date.
const QString SkinFolder = QStringLiteral(KVR_PROGRAM_DIR "/skin");
const QString SkinSource = QStringLiteral(KVR_SOURCE_DIR "/data/skin");
const QString Painter = QStringLiteral(KVR_BINARY_DIR "/tools/skinpainter/skinpainter");

/// One picture a layout cuts from a map: its path, the size of the control, and who asks for it.
struct PieceUse
{
    // Has the form "@map[x,y]" and gives only the top left corner, which is why the size has to
    // come from the control.
    QString path;
    QSize size;
    QString where;
    QString sameMapAs; // state pictures must come from the map of the button's own picture
};

bool Is(const QDomElement& element, const char* name)
{
    return element.tagName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

QString MapOf(const QString& path)
{
    // For "@buttons[0,30]" the bracket is at index 8, so 7 characters from index 1 give "buttons".
    // The path must start with "@" and contain a bracket.
    return path.mid(1, path.indexOf(QLatin1Char('[')) - 1);
}

/// The sizes the element's position variants give; a picture element without width and height fails.
std::vector<QSize> PositionSizes(const QDomElement& element, const QString& where)
{
    std::vector<QSize> sizes;
    for (QDomElement p = element.firstChildElement(); !p.isNull(); p = p.nextSiblingElement()) {
        if (!Is(p, "position"))
            continue;
        // Without this check toInt() would turn a missing attribute into 0. The failure is
        // recorded and the remaining positions are still read.
        if (!p.hasAttribute(QStringLiteral("width")) || !p.hasAttribute(QStringLiteral("height"))) {
            ADD_FAILURE() << where.toStdString() << ": a picture's position needs width and height";
            continue;
        }
        sizes.emplace_back(p.attribute(QStringLiteral("width")).toInt(),
                           p.attribute(QStringLiteral("height")).toInt());
    }
    // An element without a usable position would add no pieces, and its picture would go unchecked
    // without a word.
    if (sizes.empty()) {
        ADD_FAILURE() << where.toStdString() << " has no position";
    }
    return sizes;
}

/// Every picture of the layout's elements; plain files go to `files`.
void CollectPieces(const QDomElement& elements, std::vector<PieceUse>& pieces, QStringList& files)
{
    for (QDomElement e = elements.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString where = QStringLiteral("%1 %2").arg(e.tagName(), e.attribute(QStringLiteral("name")));
        // There is no continue here, since an element may have a file and an image as well.
        if (e.hasAttribute(QStringLiteral("file")))
            files << e.attribute(QStringLiteral("file"));
        // A panel keeps its pictures in the children of its style, each with its own size. A
        // missing style gives a null element, and the loop ends at once.
        if (Is(e, "panel")) {
            const QDomElement style = e.firstChildElement(QStringLiteral("style"));
            for (QDomElement piece = style.firstChildElement(); !piece.isNull();
                 piece = piece.nextSiblingElement()) {
                if (piece.hasAttribute(QStringLiteral("image")))
                    pieces.push_back({piece.attribute(QStringLiteral("image")),
                                      QSize(piece.attribute(QStringLiteral("width")).toInt(),
                                            piece.attribute(QStringLiteral("height")).toInt()),
                                      where + QLatin1Char('.') + piece.tagName(), QString()});
            }
            continue;
        }
        const QString image = e.attribute(QStringLiteral("image"));
        if (image.isEmpty())
            continue;
        // Without the "@" the image is a file of its own, for which only existence is checked.
        if (!image.startsWith(QLatin1Char('@'))) {
            files << image;
            continue;
        }
        QStringList states;
        for (const char* state : {"overlayChecked", "overlayHighlighted", "overlayDisabled"}) {
            if (e.hasAttribute(QLatin1String(state)))
                states << e.attribute(QLatin1String(state));
        }
        // Each position variant is a cut-out of its own, and the states share its size. A picture
        // with three states and two positions gives 2 x 4 = 8 pieces.
        for (const QSize& size : PositionSizes(e, where)) {
            pieces.push_back({image, size, where, QString()});
            for (const QString& state : states)
                pieces.push_back({state, size, where + QStringLiteral(" state"), MapOf(image)});
        }
    }
}

class DefaultSkinLayout : public ::testing::TestWithParam<const char*>
{
};

TEST_P(DefaultSkinLayout, CutsEveryPictureFromInsideADeclaredMap)
{
    QFile file(QDir(SkinFolder).filePath(QLatin1String(GetParam())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray bytes = file.readAll();
    // Two opening braces start a field of the layout template, which the painter should have
    // replaced.
    EXPECT_FALSE(bytes.contains("{{")) << "a field was left unfilled";
    QDomDocument document;
    ASSERT_TRUE(document.setContent(bytes));
    const QDomElement root = document.documentElement();

    std::map<QString, QSize> maps; // by lower-case name: the engine looks maps up ignoring case
    const QDomElement ressources = root.firstChildElement(QStringLiteral("ressources"));
    for (QDomElement m = ressources.firstChildElement(); !m.isNull(); m = m.nextSiblingElement()) {
        // The reader can tell the size without decoding the whole picture.
        QImageReader reader(QDir(SkinFolder).filePath(m.attribute(QStringLiteral("file"))));
        ASSERT_TRUE(reader.canRead()) << "map " << m.attribute(QStringLiteral("name")).toStdString();
        EXPECT_EQ(QByteArray("png"), reader.format());
        maps[m.attribute(QStringLiteral("name")).toLower()] = reader.size();
    }

    std::vector<PieceUse> pieces;
    QStringList files;
    CollectPieces(root.firstChildElement(QStringLiteral("elements")), pieces, files);
    // With no pieces the loop below would pass without having checked anything.
    EXPECT_GT(pieces.size(), 0u);
    // Captures the map name and the two coordinates. Only digits are allowed, so a negative corner
    // does not match.
    static const QRegularExpression pathPattern(QStringLiteral("^@([^\\[\\]]+)\\[(\\d+),(\\d+)\\]$"));
    for (const PieceUse& piece : pieces) {
        SCOPED_TRACE(QStringLiteral("%1: %2").arg(piece.where, piece.path).toStdString());
        const QRegularExpressionMatch match = pathPattern.match(piece.path);
        ASSERT_TRUE(match.hasMatch());
        const auto map = maps.find(match.captured(1).toLower());
        ASSERT_NE(maps.end(), map) << "no such map declared";
        // Empty for the button's own picture and for panels, which may use any declared map.
        if (!piece.sameMapAs.isEmpty()) {
            EXPECT_EQ(piece.sameMapAs.toLower(), match.captured(1).toLower());
        }
        // A piece at [120,30] of size 120x30 covers x 120 to 239 and y 30 to 59, so its map must
        // be at least 240x60.
        const QRect rect(match.captured(2).toInt(), match.captured(3).toInt(), piece.size.width(),
                         piece.size.height());
        EXPECT_FALSE(rect.isEmpty());
        EXPECT_TRUE(QRect(QPoint(0, 0), map->second).contains(rect))
            << "piece " << rect.right() + 1 << "," << rect.bottom() + 1 << " beyond the map's "
            << map->second.width() << "x" << map->second.height();
    }
    for (const QString& name : files)
        EXPECT_TRUE(QFile::exists(QDir(SkinFolder).filePath(name))) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Staged, DefaultSkinLayout, ::testing::Values("layout_welcome.xml", "layout_about.xml"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        // GoogleTest allows no dot in a test name, so "layout_welcome.xml" is cut to
        // "layout_welcome".
        return QString::fromLatin1(info.param).section(QLatin1Char('.'), 0, 0).toStdString();
    });

struct PainterRun
{
    int exitCode = -1;
    QString errors;
};

PainterRun Paint(const QString& source, const QString& target)
{
    QProcess process;
    process.start(Painter, {source, target});
    // Two minutes, as painting the whole skin may take longer than the 30 seconds Qt waits by
    // default.
    process.waitForFinished(120000);
    // A crash is reported as -1, so it cannot pass for the exit code 1 with which the painter
    // refuses a source.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(SkinPainter, PaintsTheSamePixelsEveryTime)
{
    QTemporaryDir first;
    QTemporaryDir second;
    const PainterRun run1 = Paint(SkinSource, first.path());
    const PainterRun run2 = Paint(SkinSource, second.path());
    ASSERT_EQ(0, run1.exitCode) << run1.errors.toStdString();
    ASSERT_EQ(0, run2.exitCode) << run2.errors.toStdString();
    const QStringList pictures = QDir(first.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    // An empty list would make the comparison below succeed without a picture.
    ASSERT_FALSE(pictures.isEmpty());
    for (const QString& name : pictures) {
        const QImage painted(QDir(first.path()).filePath(name));
        // A picture that the second run did not paint loads as a null image and therefore counts
        // as different.
        EXPECT_TRUE(painted == QImage(QDir(second.path()).filePath(name))) << name.toStdString();
        // The same comparison with the staged skin shows whether it still matches its source.
        EXPECT_TRUE(painted == QImage(QDir(SkinFolder).filePath(name)))
            << name.toStdString() << " is staged stale";
    }
}

/// One fault: the small table below with `from` replaced by `to`, a layout template, and what the
/// painter's message must say.
struct RefusedTable
{
    // Also becomes the name of the test, so it may contain only letters and digits.
    const char* fault;
    const char* from;
    const char* to;
    const char* layout;
    const char* expected;
};

class SkinPainterRefuses : public ::testing::TestWithParam<RefusedTable>
{
};

TEST_P(SkinPainterRefuses, ABrokenSourceWithAMessageNamingIt)
{
    // The last test gives the painter the same table with a page beside it and succeeds, so a
    // refusal here stems from the replaced text or from the layout.
    QString table = QStringLiteral(R"({
        "font": { "family": "Inter", "package": "fonts-inter",
                  "files": ["/usr/share/fonts/opentype/inter/Inter-Regular.otf"] },
        "icons": { "theme": "/usr/share/icons/breeze", "package": "breeze-icon-theme" },
        "colours": { "ink": "#102030", "paper": "#FFFFFF" },
        "styles": { "small": { "size": [120, 30], "backdrop": "paper", "font": 14, "icon": 22,
            "looks": { "base": { "text": "ink" }, "highlighted": { "text": "ink" },
                       "disabled": { "text": "ink" }, "checked": { "text": "ink" } } } },
        "maps": [ { "name": "buttons", "file": "buttons.png", "kind": "buttons",
                    "pieces": [ { "id": "ok", "style": "small", "caption": "OK" } ] } ]
    })");
    // An empty `from` means that the fault is in the layout. The replacement hits each occurrence,
    // so `from` must be long enough to occur once: the text colour is given together with the
    // following "highlighted" to change only the base look.
    if (*GetParam().from != '\0')
        table.replace(QLatin1String(GetParam().from), QLatin1String(GetParam().to));
    QTemporaryDir source;
    QTemporaryDir target;
    QFile tableFile(QDir(source.path()).filePath(QStringLiteral("maps.json")));
    ASSERT_TRUE(tableFile.open(QIODevice::WriteOnly));
    tableFile.write(table.toUtf8());
    // Closing writes out the buffer; the painter is another process and would otherwise find an
    // incomplete file.
    tableFile.close();
    QFile layout(QDir(source.path()).filePath(QStringLiteral("layout_test.xml")));
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    layout.write(GetParam().layout);
    layout.close();

    const PainterRun run = Paint(source.path(), target.path());
    // Exactly 1, because a crash must not count as a refusal.
    EXPECT_EQ(1, run.exitCode) << GetParam().fault;
    EXPECT_TRUE(run.errors.contains(QLatin1String(GetParam().expected))) << run.errors.toStdString();
}

// Both fields name the one piece of the table, so the layout itself gives no reason to refuse.
const char* const GoodLayout =
    R"(<skin><button {{buttons.ok.images}}><position X="0" Y="0" {{buttons.ok.size}}/></button></skin>)";

// Each row breaks a single thing, and the expected text has to name it: the piece, the caption,
// the colour or the missing file. For the icon it also names the package to install, taken from
// the table's "icons" entry.
INSTANTIATE_TEST_SUITE_P(
    Faults, SkinPainterRefuses,
    ::testing::Values(
        RefusedTable{"UnknownPiece", "", "", R"(<skin image="{{buttons.cancel}}"/>)",
                     "field {{buttons.cancel}}: the map \"buttons\" has no piece \"cancel\""},
        RefusedTable{"CaptionTooWide", "\"caption\": \"OK\"", "\"caption\": \"Einen sehr langen Text\"",
                     GoodLayout, "The caption \"Einen sehr langen Text\" needs"},
        RefusedTable{"UnknownColour", "\"text\": \"ink\" }, \"highlighted\"",
                     "\"text\": \"blue\" }, \"highlighted\"", GoodLayout, "unknown colour \"blue\""},
        RefusedTable{"MissingIcon", "\"caption\": \"OK\"",
                     "\"caption\": \"OK\", \"icon\": \"actions/22/no-such-icon.svg\"", GoodLayout,
                     "no-such-icon.svg is missing; install the package breeze-icon-theme"}),
    [](const ::testing::TestParamInfo<RefusedTable>& info) { return std::string(info.param.fault); });

/// A page table beside the main one: its own map is painted and filled into the layouts, while a name
/// it takes from the main table is refused.
TEST(SkinPainter, AddsThePageTablesMapsAndRefusesARedefinedName)
{
    const QByteArray main = R"({
        "font": { "family": "Inter", "package": "fonts-inter",
                  "files": ["/usr/share/fonts/opentype/inter/Inter-Regular.otf"] },
        "icons": { "theme": "/usr/share/icons/breeze", "package": "breeze-icon-theme" },
        "colours": { "ink": "#102030", "paper": "#FFFFFF" },
        "styles": { "small": { "size": [120, 30], "backdrop": "paper", "font": 14, "icon": 22,
            "looks": { "base": { "text": "ink" }, "highlighted": { "text": "ink" },
                       "disabled": { "text": "ink" }, "checked": { "text": "ink" } } } },
        "maps": [ { "name": "buttons", "file": "buttons.png", "kind": "buttons",
                    "pieces": [ { "id": "ok", "style": "small", "caption": "OK" } ] } ]
    })";
    // Holds only what the page adds. The style "small" comes from the main table.
    const QByteArray page = R"({ "colours": { "sea": "#2040A0" },
        "maps": [ { "name": "page", "file": "page.png", "kind": "buttons",
                    "pieces": [ { "id": "go", "style": "small", "caption": "Los" } ] } ] })";
    const auto write = [](const QString& path, const QByteArray& bytes) {
        // Creates the folder maps for the page table and does no harm where the folder exists.
        QDir().mkpath(QFileInfo(path).path());
        // Closed at the end of the lambda, so the content is on disk before the painter starts.
        // Opening it again for writing replaces the old content.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    QTemporaryDir source;
    QTemporaryDir target;
    const QDir dir(source.path());
    write(dir.filePath(QStringLiteral("maps.json")), main);
    write(dir.filePath(QStringLiteral("maps/page.json")), page);
    write(dir.filePath(QStringLiteral("layout_test.xml")),
          R"(<skin><button {{page.go.images}}><position X="0" Y="0" {{page.go.size}}/></button></skin>)");
    PainterRun run = Paint(source.path(), target.path());
    ASSERT_EQ(0, run.exitCode) << run.errors.toStdString();
    EXPECT_FALSE(QImage(QDir(target.path()).filePath(QStringLiteral("page.png"))).isNull());
    QFile layout(QDir(target.path()).filePath(QStringLiteral("layout_test.xml")));
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    // The piece "go" is the only one of its map and therefore sits in the corner 0,0.
    EXPECT_TRUE(layout.readAll().contains("image=\"@page[0,0]\""));

    // The main table already defines "ink", so the page may not give it another value.
    write(dir.filePath(QStringLiteral("maps/page.json")), R"({ "colours": { "ink": "#000000" } })");
    // The target still holds the files of the first run, so only the exit code and the message can
    // show the refusal.
    run = Paint(source.path(), target.path());
    EXPECT_EQ(1, run.exitCode);
    EXPECT_TRUE(run.errors.contains(QLatin1String("colours ink: the name is defined already")))
        << run.errors.toStdString();
}

} // namespace
} // namespace kvr
