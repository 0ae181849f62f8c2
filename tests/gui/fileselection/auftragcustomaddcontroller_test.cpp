/*
 * Tests how selected or dropped picture files become positions of an order. The fixture connects
 * the controller to fakes and recording callbacks, so a test sets a few plain values, calls
 * AddSelected or AddDropped and then reads the order, the prompts and the recorded calls. Checks
 * before the list starts let SilentAbort reach the caller and add nothing. Once files are being
 * added, a refusal ends the list quietly, keeps the earlier positions and still runs the import
 * callback, whereas a file that cannot be read throws and skips it.
 */
#include "gui/fileselection/auftragcustomaddcontroller.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "business/cart/imagecolorspaceconversion.h"
#include "business/catalogue/artikel.h"
#include "business/order/auftrag.h"
#include "gui/fileselection/iauftragcustomaddstatus.h"
#include "settings/user/adobergbusersettings.h"
#include "support/scopedlog.h"
#include "support/scriptedprompter.h"
#include "system/exception.h"

namespace kvr {
namespace {

using A = IPrompter::Answer;

// The tests compare prompts with these texts in full, so a changed wording in the controller must
// be changed here too.
const QString kNoAnzahl = QStringLiteral("Bitte geben Sie die gewünschte Anzahl ein.");
const QString kZero = QStringLiteral("Die Anzahl muss ein Wert größer 0 sein.");
const QString kNoArtikel = QStringLiteral("Bitte wählen Sie den gewünschten Artikel aus.");
const QString kProgram = QStringLiteral("Das Programmverzeichnis kann nicht als Datenquelle benutzt werden.");
const QString kWorking = QStringLiteral("Das Arbeitsverzeichnis kann nicht als Datenquelle benutzt werden.");

/// The step's choice as plain values.
class FakeInput : public IAuftragCustomAddInput
{
public:
    QString AnzahlText() const override { return anzahl; }
    QWidget* AnzahlControl() const override { return nullptr; }
    // A null article is how the controller learns that nothing was chosen; the article itself
    // stays set up in the fixture.
    const TArtikel* Artikel() const override { return chosen ? &artikel : nullptr; }
    QWidget* ArtikelControl() const override { return nullptr; }
    bool OptionsHaveArtikel() const override { return withOptions; }
    // Warns first and then throws, so the user sees one message and the SilentAbort that follows
    // needs no second one. An empty optionText does no harm while withOptions is false, because
    // the controller then does not ask for the options.
    void ValidateOptions() const override
    {
        if (optionText.isEmpty()) {
            ShowWarning(QStringLiteral("Bitte wählen Sie eine Ausprägung."));
            throw SilentAbort(QStringLiteral("Validate failed"));
        }
    }
    QString OptionText() const override
    {
        ValidateOptions();
        return optionText;
    }

    QString anzahl = QStringLiteral("1");
    TArtikel artikel;
    bool chosen = true;
    bool withOptions = false;
    QString optionText;
};

/// Records what the status popup was told.
struct StatusLog
{
    int created = 0;
    QString title;
    std::vector<int> progress;
    QStringList images;
};

// The factory hands each popup to the controller as a unique_ptr, so the fake may be gone when a
// test looks. It therefore writes into a StatusLog that the fixture owns, and its constructor
// counts the popups.
class FakeStatus : public IAuftragCustomAddStatus
{
public:
    explicit FakeStatus(StatusLog& log) : m_log(log) { ++m_log.created; }
    void SetTitle(const QString& title) override { m_log.title = title; }
    void SetStatusText(const QString&) override {}
    void SetProgress(int percent) override { m_log.progress.push_back(percent); }
    void ShowImage(const QString& fileName) override { m_log.images << fileName; }
    void Repaint() override {}

private:
    StatusLog& m_log;
};

class FakeConversion : public TImageColorspaceConversion
{
public:
    bool IsAvailable(const QString&) const override { return available; }
    void Execute(const QString& source, const QString& target) const override
    {
        // The target is noted before the failure is raised, so a failed trial counts as an attempt
        // as well. The list is mutable because Execute is const.
        targets << target;
        if (fails)
            throw Exception(QStringLiteral("no profile support"));
        QFile::copy(source, target);
        targetExisted = QFile::exists(target);
    }
    bool available = true;
    bool fails = false;
    mutable QStringList targets;
    mutable bool targetExisted = false;
};

class AuftragCustomAddControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        photos = root.filePath(QStringLiteral("photos"));
        QDir().mkpath(photos);
        // The temp folder lies inside the working folder and ends in a slash; the Adobe RGB test
        // compares trial paths with this prefix.
        temp = root.filePath(QStringLiteral("work/temp")) + QLatin1Char('/');
        input.artikel.SetNumber(QStringLiteral("100"));
        input.artikel.SetName(QStringLiteral("10x15"));
        input.artikel.SetWidth(10);
        input.artikel.SetHeight(15);
        controller.SetAuftrag(&auftrag);
        controller.SetProgramFolder(root.filePath(QStringLiteral("kalvaro")));
        controller.SetWorkingFolder(root.filePath(QStringLiteral("work")) + QLatin1Char('/'));
        controller.SetTempFolder(temp);
        // The callbacks capture the fixture and read its flags at call time, so a test can change
        // spaceOk, warningOk or tickSuppress after SetUp and still affect the next add.
        controller.SetSpaceCheck([this](qint64 mb) {
            spaceAsked.push_back(mb);
            return spaceOk;
        });
        controller.SetStatusFactory([this] { return std::make_unique<FakeStatus>(status); });
        controller.SetColorspaceConversion(&conversion);
        controller.SetAdobeRgbSettings(&adobeRgb, [this] { ++saves; });
        controller.SetColorspaceWarning([this](const QString& fileName, bool& suppress) {
            warned << fileName;
            suppress = tickSuppress;
            return warningOk;
        });
        // This runs the real size check with fixed thresholds, so its questions reach the prompter
        // like the controller's own. Pictures of 640 x 480 pass for the 10x15 article without a
        // question, which is why most tests use that size.
        controller.SetSizeCheck(
            [](int width, int height, const TImageSizeArticle& article, const QString& name) {
                return TImageSizeCheckerDlg::Check(width, height, article, TImageSizeCheckerDlg::AddImage,
                                                   name, TImageThresholds{100, 50, 80});
            });
        // Each hit returns a fresh copy, so the result does not point into the catalogue vector. A
        // number that is not in the catalogue gives null.
        controller.SetArtikelLookup([this](const QString& number) -> std::shared_ptr<const TArtikel> {
            for (const TArtikel& artikel : catalogue)
                if (artikel.Number() == number)
                    return std::make_shared<TArtikel>(artikel);
            return nullptr;
        });
        controller.SetSupportedFile([](const QString& name) {
            const QString suffix = QFileInfo(name).suffix().toLower();
            return suffix == QLatin1String("jpg") || suffix == QLatin1String("png") ||
                   suffix == QLatin1String("tif");
        });
        controller.SetOnPositionAdded(
            [this](TAuftragPositionBild&, const QString& source) { added << source; });
        controller.SetOnFilesAdded([this](int progress) { imports.push_back(progress); });
    }

    // The extra bytes are appended behind the finished picture. That is how a test puts a profile
    // name into the file without needing an encoder that writes profiles.
    QString Image(const QString& name, int width, int height, const char* format = "JPEG",
                  const QByteArray& extra = {})
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        const QString path = QDir(photos).filePath(name);
        EXPECT_TRUE(image.save(path, format));
        if (!extra.isEmpty()) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::Append));
            file.write(extra);
        }
        return path;
    }

    QStringList Names(int count)
    {
        QStringList names;
        for (int i = 0; i < count; ++i) {
            // Two is the minimum width, not a limit: 5 gives p05.jpg and 100 gives p100.jpg, so
            // the names stay distinct beyond a hundred files.
            names << QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
            Image(names.last(), 640, 480);
        }
        return names;
    }

    test::ScopedLog log;
    QTemporaryDir root;
    QString photos;
    QString temp;
    FakeInput input;
    TAuftrag auftrag;
    // The controller is built from input, and members are initialised in the order of their
    // declaration, so input has to stay above it.
    TAuftragCustomAddController controller{input};
    FakeConversion conversion;
    TAdobeRgbUserSettings adobeRgb;
    StatusLog status;
    std::vector<TArtikel> catalogue;
    std::vector<qint64> spaceAsked;
    std::vector<int> imports;
    QStringList added;
    QStringList warned;
    // With these defaults an add runs through; a test switches one of them to reach a refusal.
    bool spaceOk = true;
    bool warningOk = true;
    bool tickSuppress = false;
    int saves = 0;
};

// The empty quantity would normally raise a warning. No prompt appears, so an empty file list has
// to return before the input is checked.
TEST_F(AuftragCustomAddControllerTest, WithoutSelectedFilesNothingIsCheckedOrAdded)
{
    test::ScriptedPrompter prompter;
    input.anzahl.clear();
    EXPECT_TRUE(controller.AddSelected(photos, {}).isEmpty());
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_TRUE(imports.empty());
}

TEST_F(AuftragCustomAddControllerTest, TheInputIsCheckedInItsOrder)
{
    struct Case
    {
        QString anzahl;
        bool chosen;
        QString message;
    };
    Names(1);
    // The first row breaks two rules at once and must report the missing quantity alone. "0" with
    // no article reports the zero, and "000" shows that the number counts and not its spelling.
    // The missing article is reported when the quantity is fine.
    for (const Case& c : {Case{"", false, kNoAnzahl}, Case{"0", false, kZero}, Case{"000", true, kZero},
                          Case{"2", false, kNoArtikel}}) {
        test::ScriptedPrompter prompter;
        input.anzahl = c.anzahl;
        input.chosen = c.chosen;
        EXPECT_THROW(controller.AddSelected(photos, {QStringLiteral("p00.jpg")}), SilentAbort);
        EXPECT_EQ(prompter.Texts(), QStringList{c.message}) << c.anzahl.toStdString();
    }
    EXPECT_EQ(auftrag.GetBildPositionCount(), 0);
}

// The files are passed as p01, p00 and must keep that order in the returned paths, the positions
// and the callback, so nothing sorts a selection. The prompter is not passed to the controller; it
// has to exist before the call whose prompts it records.
TEST_F(AuftragCustomAddControllerTest, NewPositionsTakeQuantityArticleOptionsAndChecksum)
{
    test::ScriptedPrompter prompter;
    Names(2);
    input.anzahl = QStringLiteral("3");
    input.withOptions = true;
    input.optionText = QStringLiteral("matt rand");
    const QStringList paths =
        controller.AddSelected(photos, {QStringLiteral("p01.jpg"), QStringLiteral("p00.jpg")});
    EXPECT_EQ(paths, (QStringList{photos + "/p01.jpg", photos + "/p00.jpg"}));
    const auto positions = auftrag.GetBildPositionen();
    ASSERT_EQ(positions.size(), 2u);
    const TAuftragPositionBild& first = *positions[0];
    EXPECT_EQ(first.Filename(), QStringLiteral("p01.jpg"));
    EXPECT_EQ(first.Directory(), photos + QLatin1Char('/'));
    EXPECT_EQ(first.FilenameOriginal(), photos + QStringLiteral("/p01.jpg"));
    EXPECT_EQ(first.Anzahl(), 3);
    EXPECT_EQ(first.ArtikelNr(), QStringLiteral("100"));
    EXPECT_EQ(first.AuspraegungCodes(), QStringLiteral("matt rand"));
    EXPECT_EQ(first.Checksum().size(), 32);
    EXPECT_EQ(first.FileState(), TAuftragPositionFileState::fsExternal);
    EXPECT_EQ(added, paths);
    EXPECT_TRUE(prompter.shown.isEmpty());
    // The expected import values in these tests fit 70 * index / count for the last file begun,
    // rounded. Two files give 70 * 1 / 2 = 35.
    EXPECT_EQ(imports, std::vector<int>{35});
}

TEST_F(AuftragCustomAddControllerTest, AnUnchosenOptionStopsTheAdd)
{
    test::ScriptedPrompter prompter;
    Names(1);
    input.withOptions = true;
    // The warning and the abort both come from FakeInput::ValidateOptions. The controller has to
    // let the abort through before it creates a position.
    EXPECT_THROW(controller.AddSelected(photos, {QStringLiteral("p00.jpg")}), SilentAbort);
    EXPECT_EQ(prompter.Texts(), QStringList{QStringLiteral("Bitte wählen Sie eine Ausprägung.")});
    EXPECT_EQ(auftrag.GetBildPositionCount(), 0);
}

TEST_F(AuftragCustomAddControllerTest, ProgramAndWorkingFolderAreRefusedAsSourceButADropFromThereIsTaken)
{
    struct Case
    {
        QString folder;
        QString message;
    };
    const QString program = root.filePath(QStringLiteral("kalvaro"));
    const QString work = root.filePath(QStringLiteral("work"));
    for (const QString& folder :
         {program + "/skin", work + "/temp", root.filePath("kalvaro2"), root.filePath("Work")})
        QDir().mkpath(folder);
    // The link lies outside the program folder but leads into it, so a comparison of the plain
    // path text would let it pass.
    QFile::link(program + QStringLiteral("/skin"), root.filePath(QStringLiteral("link-to-skin")));
    // Subfolders, a trailing slash and the link are refused like the folder itself. The last two
    // rows must be accepted: kalvaro2 merely begins with the program folder's name, and Work
    // differs from work in letter case, so the comparison needs whole folder names and exact case.
    for (const Case& c : {Case{program, kProgram}, Case{program + "/skin", kProgram},
                          Case{root.filePath("link-to-skin"), kProgram}, Case{work, kWorking},
                          Case{work + "/temp/", kWorking}, Case{root.filePath("kalvaro2"), {}},
                          Case{root.filePath("Work"), {}}}) {
        test::ScriptedPrompter prompter;
        if (c.message.isEmpty()) {
            EXPECT_NO_THROW(controller.CheckSourceFolder(c.folder)) << c.folder.toStdString();
            EXPECT_TRUE(prompter.shown.isEmpty());
        } else {
            EXPECT_THROW(controller.CheckSourceFolder(c.folder), SilentAbort) << c.folder.toStdString();
            EXPECT_EQ(prompter.Texts(), QStringList{c.message});
        }
    }

    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::gray);
    ASSERT_TRUE(image.save(program + QStringLiteral("/skin/inside.jpg"), "JPEG"));
    {
        test::ScriptedPrompter prompter;
        EXPECT_THROW(
            controller.AddSelected(program + QStringLiteral("/skin"), {QStringLiteral("inside.jpg")}),
            SilentAbort);
        EXPECT_EQ(prompter.Texts(), QStringList{kProgram});
    }
    test::ScriptedPrompter prompter;
    // The same file that AddSelected has just refused is taken as a drop, so the source folder
    // check belongs to the selection path and must not move into code that both share.
    EXPECT_EQ(controller.AddDropped({program + QStringLiteral("/skin/inside.jpg")}).size(), 1);
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(auftrag.GetBildPositionCount(), 1);
}

// The limit applies to the temp folder and the file name together, not to the name alone. With
// "/t/" as prefix, a name of 251 characters makes 254 and passes, while one of 252 makes 255 and
// is refused.
TEST_F(AuftragCustomAddControllerTest, ANameIsTakenUpTo254CharactersBehindTheTempFolder)
{
    // A short temp folder leaves room for names of 254 characters on every file system.
    controller.SetTempFolder(QStringLiteral("/t"));
    const QString ok = QString(251, QLatin1Char('a')) + QStringLiteral(".jpg");
    const QString tooLong = QString(248, QLatin1Char('b')) + QStringLiteral(".jpg");
    ASSERT_EQ((QStringLiteral("/t/") + ok).size(), 258);
    // Shorten to the border: 3 + 251 = 254 accepted, 3 + 252 = 255 refused.
    const QString name254 = QString(247, QLatin1Char('a')) + QStringLiteral(".jpg");
    const QString name255 = QString(248, QLatin1Char('b')) + QStringLiteral(".jpg");
    ASSERT_EQ(3 + name254.size(), 254);
    ASSERT_EQ(3 + name255.size(), 255);
    Q_UNUSED(tooLong);
    Image(name254, 640, 480);
    Image(name255, 640, 480);
    Image(QStringLiteral("after.jpg"), 640, 480);
    test::ScriptedPrompter prompter;
    // The call returns normally although the second file is refused, so the abort is caught inside
    // the controller. The file after.jpg is never reached, which leaves one position.
    controller.AddSelected(photos, {name254, name255, QStringLiteral("after.jpg")});
    EXPECT_EQ(
        prompter.Texts(),
        QStringList{QStringLiteral("Der Dateiname '%1' ist zu lang. \r\n\r\nDie Datei kann nicht hinzugefügt "
                                   "werden. Bitte vergeben Sie einen kürzeren.")
                        .arg(name255)});
    // The abort ends the list; what was added stays, and the import still runs.
    ASSERT_EQ(auftrag.GetBildPositionCount(), 1);
    EXPECT_EQ(auftrag.GetBildPositionen()[0]->Filename(), name254);
    EXPECT_EQ(imports.size(), 1u);
}

TEST_F(AuftragCustomAddControllerTest, TheStatusPopupShowsForSeveralFilesAndPicturesAboveTen)
{
    struct Case
    {
        int files;
        int popups;
        int images;
        int lastProgress;
    };
    // The progress values are 70 * index / count of the last file: 10 files give 70 * 9 / 10 = 63,
    // 11 give 63.6 and so 64, 101 give 69.3 and so 69. The 11 also shows that the value is rounded
    // and not cut off. For 101 files 102 pictures are expected, one for each file and an empty
    // name at the end.
    for (const Case& c : {Case{1, 0, 0, 0}, Case{10, 1, 0, 63}, Case{11, 1, 11, 64}, Case{101, 1, 102, 69}}) {
        // The fixture is shared by all rows, so log, imports and positions are emptied first;
        // otherwise the counts would add up.
        status = {};
        imports.clear();
        auftrag.Positionen().Clear();
        test::ScriptedPrompter prompter;
        controller.AddSelected(photos, Names(c.files));
        EXPECT_EQ(status.created, c.popups) << c.files;
        EXPECT_EQ(int(status.images.size()), c.images) << c.files;
        EXPECT_EQ(auftrag.GetBildPositionCount(), c.files);
        EXPECT_EQ(imports, std::vector<int>{c.lastProgress}) << c.files;
        if (c.popups > 0) {
            EXPECT_EQ(status.title, QStringLiteral("Einfügen der Positionen"));
            EXPECT_EQ(status.progress.front(), 0);
            // Progress is reported once per file and starts at 0, so it is set as a file begins
            // and not when it is done.
            EXPECT_EQ(int(status.progress.size()), c.files);
        }
        // After more than a hundred files the picture is cleared.
        if (c.files > 100) {
            EXPECT_TRUE(status.images.last().isEmpty());
        }
    }
}

TEST_F(AuftragCustomAddControllerTest, AWarningAboutSpaceAddsNothing)
{
    test::ScriptedPrompter prompter;
    const QStringList names = Names(3);
    spaceOk = false;
    // Unlike a refusal in the middle of the list, this abort reaches the caller and no import
    // runs. The space question comes once for the whole list, not per file.
    EXPECT_THROW(controller.AddSelected(photos, names), SilentAbort);
    EXPECT_EQ(auftrag.GetBildPositionCount(), 0);
    EXPECT_TRUE(imports.empty());
    EXPECT_EQ(spaceAsked, std::vector<qint64>{0});
}

TEST_F(AuftragCustomAddControllerTest, AdobeRgbFilesAskOnlyWhenTheConversionCannotHelp)
{
    // The first four flags are the stored settings, the next two describe the converter, and
    // warningOk and tick are the user's answer. The rest is expected: the number of trial
    // conversions, whether the warning shows, whether a position is added, and the settings
    // afterwards.
    struct Case
    {
        const char* what;
        bool hasTested, passed, deactivated, dialogOff;
        bool available, fails;
        bool warningOk, tick;
        int tests;
        bool warns;
        bool addedAfter;
        bool passedAfter;
        bool dialogOffAfter;
    };
    const QString path =
        Image(QStringLiteral("adobe.jpg"), 640, 480, "JPEG", QByteArrayLiteral("xxAdobe RGB (1998)xx"));
    const QStringList before = QDir(photos).entryList(QDir::Files);
    // A trial runs only when none was made before and a converter is available. If it passes, or
    // an earlier one did, no question is asked. Otherwise the warning decides, unless it was
    // switched off: in the suppressed row warningOk is false, yet the file is added because nobody
    // is asked. A cancelled warning adds nothing.
    for (const Case& c : {
             Case{"first file, test passes", false, false, false, false, true, false, true, false, 1, false,
                  true, true, false},
             Case{"first file, test fails", false, false, false, false, true, true, true, false, 1, true,
                  true, false, false},
             Case{"conversion active", true, true, false, false, true, false, true, false, 0, false, true,
                  true, false},
             Case{"no converter", false, false, false, false, false, false, true, false, 0, true, true, false,
                  false},
             Case{"warning suppressed, no converter", false, false, false, true, false, false, false, false,
                  0, false, true, false, true},
             Case{"cancelled", true, false, false, false, true, false, false, false, 0, true, false, false,
                  false},
             Case{"ticked", true, false, true, false, true, false, true, true, 0, true, true, false, true},
         }) {
        adobeRgb = {};
        adobeRgb.HasTested = c.hasTested;
        adobeRgb.Passed = c.passed;
        adobeRgb.Deactivated = c.deactivated;
        adobeRgb.ImageAddDialogDeactivated = c.dialogOff;
        conversion.available = c.available;
        conversion.fails = c.fails;
        conversion.targets.clear();
        warningOk = c.warningOk;
        tickSuppress = c.tick;
        warned.clear();
        saves = 0;
        auftrag.Positionen().Clear();
        test::ScriptedPrompter prompter;
        controller.AddSelected(photos, {QStringLiteral("adobe.jpg")});
        EXPECT_EQ(conversion.targets.size(), c.tests) << c.what;
        EXPECT_EQ(!warned.isEmpty(), c.warns) << c.what;
        EXPECT_EQ(auftrag.GetBildPositionCount(), c.addedAfter ? 1 : 0) << c.what;
        if (c.addedAfter) {
            // The position is marked as Adobe RGB in each row that adds it, whether or not a
            // conversion is possible.
            EXPECT_TRUE(auftrag.GetBildPositionen()[0]->AdobeRgb()) << c.what;
        }
        EXPECT_EQ(adobeRgb.Passed, c.passedAfter) << c.what;
        EXPECT_EQ(adobeRgb.ImageAddDialogDeactivated, c.dialogOffAfter) << c.what;
        // The save callback runs for the ticked warning alone; a trial changes HasTested and
        // Passed without calling it.
        EXPECT_EQ(saves, c.tick ? 1 : 0) << c.what;
        if (c.tests > 0) {
            EXPECT_TRUE(adobeRgb.HasTested);
            // The trial goes to the temp folder and is removed; the customer's folder stays as it was.
            EXPECT_TRUE(conversion.targets[0].startsWith(temp)) << conversion.targets[0].toStdString();
            EXPECT_FALSE(QFile::exists(conversion.targets[0]));
        }
        EXPECT_EQ(QDir(photos).entryList(QDir::Files), before) << c.what;
    }
    Q_UNUSED(path);
}

TEST_F(AuftragCustomAddControllerTest, TheProfileNameIsFoundAcrossChunkBorders)
{
    const QByteArray text = QByteArrayLiteral("Adobe RGB (1998)");
    const QString path = root.filePath(QStringLiteral("bytes.bin"));
    // The text has 16 bytes. At 4096 - 8 it is cut in half by a chunk of 4096, and at 4095 one
    // byte lies before the border and 15 behind it. Chunks of 1 and 7 can never hold the whole
    // text, so the search must carry bytes over from one read to the next.
    for (int offset : {0, 1, 15, 16, 17, 100, 4090, 4096 - 8, 4095}) {
        QByteArray bytes(5000, 'x');
        bytes.replace(offset, text.size(), text);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing writes the buffered bytes to disk before FileContains opens the file by its
        // path.
        file.close();
        for (qint64 chunk : {1, 7, 16, 4096, 1 << 20})
            EXPECT_TRUE(TAuftragCustomAddController::FileContains(path, text, chunk))
                << offset << " " << chunk;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Two near misses must not match: the first lacks the closing bracket and is followed by x,
    // the second differs in letter case.
    file.write(QByteArray(5000, 'x') + "Adobe RGB (1998" + QByteArray(10, 'x') + "adobe rgb (1998)");
    file.close();
    for (qint64 chunk : {1, 16, 4096})
        EXPECT_FALSE(TAuftragCustomAddController::FileContains(path, text, chunk));
}

TEST_F(AuftragCustomAddControllerTest, AProductLineConflictIsRefusedAndArticlesWithoutLineAlwaysGo)
{
    TProduktLinie a;
    a.SetId(QStringLiteral("A"));
    a.SetName(QStringLiteral("Fotobuch"));
    TProduktLinie b;
    b.SetId(QStringLiteral("B"));
    b.SetName(QStringLiteral("Leinwand"));
    TArtikel inA;
    inA.SetNumber(QStringLiteral("200"));
    inA.SetProduktLinie(a);
    TArtikel plain;
    plain.SetNumber(QStringLiteral("300"));
    catalogue = {inA, plain};
    // The positions carry just an article number, so the controller has to find their product line
    // through the lookup, which reads the catalogue filled above.
    for (const QString& number : {QStringLiteral("200"), QStringLiteral("300")}) {
        auto position = std::make_unique<TAuftragPositionBild>();
        position->SetArtikelNr(number);
        auftrag.Positionen().Add(std::move(position));
    }
    struct Case
    {
        const TProduktLinie* line;
        QString message;
    };
    const TProduktLinie none;
    // The order holds 200 from line A and 300 without a line. An article of line B conflicts with
    // 200, one of line A matches it, and one with an empty line fits any order. The message names
    // the new line first and the existing one second.
    for (const Case& c :
         {Case{&b, QStringLiteral("Der Artikel der Produktlinie Leinwand kann nicht hinzugefügt werden, "
                                  "da im Auftrag bereits Artikel der Produktlinie Fotobuch vorhanden sind.")},
          Case{&a, {}}, Case{&none, {}}}) {
        input.artikel.SetProduktLinie(*c.line);
        test::ScriptedPrompter prompter;
        if (c.message.isEmpty()) {
            EXPECT_NO_THROW(controller.ValidateInput());
            EXPECT_TRUE(prompter.shown.isEmpty());
        } else {
            EXPECT_THROW(controller.ValidateInput(), SilentAbort);
            EXPECT_EQ(prompter.Texts(), QStringList{c.message});
        }
    }
}

TEST_F(AuftragCustomAddControllerTest, ADroppedFolderOfMixedFilesBecomesTheRightPositionsAndQuestions)
{
    Image(QStringLiteral("a-photo.jpg"), 1200, 800);
    Image(QStringLiteral("b-scan.png"), 900, 600, "PNG");
    Image(QStringLiteral("c-print.tif"), 800, 1200, "TIFF");
    Image(QStringLiteral("d-tiny.jpg"), 40, 30);
    Image(QStringLiteral("e-small.jpg"), 250, 200);
    QFile text(QDir(photos).filePath(QStringLiteral("f-liste.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    QDir().mkpath(photos + QStringLiteral("/sub"));
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(photos + QStringLiteral("/sub/g-inner.jpg"), "JPEG"));

    input.anzahl = QStringLiteral("2");
    // The tiny picture is skipped with OK, the small one taken with Ja.
    test::ScriptedPrompter prompter({A::Ok, A::Yes});
    const QStringList files = controller.AddDropped({photos});
    // The returned list names the files that were tried, not those that were added: d-tiny.jpg is
    // among the six although it gets no position. The text file is dropped by its suffix before
    // that.
    EXPECT_EQ(files.size(), 6);
    EXPECT_FALSE(files.join(' ').contains(QStringLiteral("liste")));
    QStringList names;
    for (const auto& position : auftrag.GetBildPositionen()) {
        names << position->Filename();
        EXPECT_EQ(position->Anzahl(), 2);
    }
    // Five positions remain, and the picture from the subfolder comes after the files of the
    // dropped folder itself.
    EXPECT_EQ(names, (QStringList{"a-photo.jpg", "b-scan.png", "c-print.tif", "e-small.jpg", "g-inner.jpg"}));
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_TRUE(prompter.shown[0].text.startsWith(
        QStringLiteral("Das Bild d-tiny.jpg ist für das Format 10x15 zu klein.")))
        << prompter.shown[0].text.toStdString();
    EXPECT_TRUE(
        prompter.shown[1].text.startsWith(QStringLiteral("Die Auflösung des Bildes e-small.jpg führt")))
        << prompter.shown[1].text.toStdString();
    EXPECT_EQ(imports.size(), 1u);
}

TEST_F(AuftragCustomAddControllerTest, ABrokenPictureStopsTheAddWithItsNameAndKeepsWhatCameBefore)
{
    Image(QStringLiteral("a.jpg"), 640, 480);
    QFile broken(QDir(photos).filePath(QStringLiteral("b-broken.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The 22 bytes begin like a JPEG and the suffix is supported, so the file passes the filter
    // and fails when it is read.
    broken.write(QByteArray("\xff\xd8\xff\xe0 not really a jpeg", 22));
    broken.close();
    Image(QStringLiteral("c.jpg"), 640, 480);
    test::ScriptedPrompter prompter;
    try {
        controller.AddDropped({photos});
        ADD_FAILURE() << "the broken picture was taken";
    } catch (const ApplicationException& e) {
        // The exception dump must name the step that failed, which keeps the context added on the
        // way up part of the contract.
        EXPECT_TRUE(ExceptionDump(e).join('\n').contains(QStringLiteral("AddImageFile")));
    }
    ASSERT_EQ(auftrag.GetBildPositionCount(), 1);
    EXPECT_EQ(auftrag.GetBildPositionen()[0]->Filename(), QStringLiteral("a.jpg"));
    // An unreadable picture leaves as an exception, so a.jpg stays in the order but the import
    // callback is not reached. A refusal or a cancel, by contrast, still ends with the import.
    EXPECT_TRUE(imports.empty());
}

TEST_F(AuftragCustomAddControllerTest, TheSizeQuestionsCancelEndsTheListAndKeepsTheEarlierPositions)
{
    Image(QStringLiteral("a.jpg"), 640, 480);
    Image(QStringLiteral("b-tiny.jpg"), 40, 30);
    Image(QStringLiteral("c.jpg"), 640, 480);
    test::ScriptedPrompter prompter({A::Cancel});
    controller.AddSelected(photos,
                           {QStringLiteral("a.jpg"), QStringLiteral("b-tiny.jpg"), QStringLiteral("c.jpg")});
    ASSERT_EQ(auftrag.GetBildPositionCount(), 1);
    EXPECT_EQ(auftrag.GetBildPositionen()[0]->Filename(), QStringLiteral("a.jpg"));
    // The list stops at the second of three files, so the last progress is 70 * 1 / 3 = 23.3,
    // rounded to 23. Counting from the positions added or up to the end of the list would give
    // another number.
    EXPECT_EQ(imports, std::vector<int>{23});
}

TEST_F(AuftragCustomAddControllerTest, PathsWithPatternAndShellCharactersAreTakenAsTheyAre)
{
    const QString odd = root.filePath(QStringLiteral("Urlaub * [1] $HOME; `x`"));
    ASSERT_TRUE(QDir().mkpath(odd));
    // Read as a pattern, the star in the dropped name would also match this sibling folder, and
    // its other.jpg would turn up in the result.
    QDir().mkpath(root.filePath(QStringLiteral("Urlaub a [1] $HOME; `x`")));
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    ASSERT_TRUE(image.save(odd + QStringLiteral("/bild ?.jpg"), "JPEG"));
    ASSERT_TRUE(image.save(root.filePath(QStringLiteral("Urlaub a [1] $HOME; `x`/other.jpg")), "JPEG"));
    test::ScriptedPrompter prompter;
    EXPECT_EQ(controller.AddDropped({odd}), QStringList{odd + QStringLiteral("/bild ?.jpg")});
    ASSERT_EQ(auftrag.GetBildPositionCount(), 1);
    EXPECT_EQ(auftrag.GetBildPositionen()[0]->FilenameOriginal(), odd + QStringLiteral("/bild ?.jpg"));
    // The same file is added a second time and makes a second position, so the controller does not
    // filter duplicates.
    EXPECT_EQ(controller.AddSelected(odd, {QStringLiteral("bild ?.jpg")}).size(), 1);
    EXPECT_EQ(auftrag.GetBildPositionCount(), 2);
}

} // namespace
} // namespace kvr
