// The settings archive base: archive layout against Info-ZIP, load and upgrade protocol, save, errors.
#include <csignal>
#include <sys/resource.h>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "settings/core/settings.h"
#include "settings/core/settingsarchive.h"
#include "support/settingsfixture.h"
#include "support/smalldisk.h"
#include "support/thrownmessage.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {
namespace {

using test::ReadAll;
using test::RunProgram;
using test::WriteAll;

/// A settings class over "probe.zip" in a folder of the test's choosing, with two dated steps.
class TProbeSettings : public TSettings
{
public:
    // Tests that build the object directly pass false, as they start without an archive or do not
    // want it read.
    explicit TProbeSettings(QString folder, bool autoLoad = true) : m_folder(std::move(folder))
    {
        SetAutoLoad(autoLoad);
    }

    // The descriptor is built on the first call and lives until the program ends, so the reference
    // handed out by Descriptor() stays valid.
    static const TSettingsDescriptor& ClassDescriptor()
    {
        static const TSettingsDescriptor descriptor{QStringLiteral("TProbeSettings"),
                                                    QStringLiteral("probe.zip"), false};
        return descriptor;
    }
    const TSettingsDescriptor& Descriptor() const override { return ClassDescriptor(); }
    // The closing slash is part of the result because the archive name is appended to it directly.
    QString Directory() const override { return m_folder + QLatin1Char('/'); }

    // The steps stand in ascending date order, and each runs only if the document's version is
    // older. A document without a version runs both and ends at 20210315; one at 20200101 runs
    // only the second. The result tells the loader whether the document must be written back, so
    // it has to be true if any step ran.
    bool Upgrade(QDomDocument& document) override
    {
        bool changed = TSettings::Upgrade(document);
        changed |= ApplyUpgradeStep(document, QStringLiteral("20200101"), [&](QDomElement& root) {
            ++stepsRun;
            root.appendChild(document.createElement(QStringLiteral("first")));
        });
        changed |= ApplyUpgradeStep(document, QStringLiteral("20210315"), [&](QDomElement& root) {
            ++stepsRun;
            root.appendChild(document.createElement(QStringLiteral("second")));
        });
        return changed;
    }
    // A document without the element gives "nobody" instead of an error.
    void ReadXml(const QDomDocument& document) override
    {
        name = ReadChildValue(document.documentElement(), QStringLiteral("name"), QStringLiteral("nobody"));
    }
    // Changes only the name element of the document it is given and creates it if absent, so
    // everything else in the document survives a save.
    void WriteXml(QDomDocument& document) override
    {
        QDomElement root = document.documentElement();
        QDomElement element = root.firstChildElement(QStringLiteral("name"));
        if (element.isNull())
            element = root.appendChild(document.createElement(QStringLiteral("name"))).toElement();
        // The old content has to go first, or the new text would be added behind it and the name
        // would grow with each save.
        while (element.hasChildNodes())
            element.removeChild(element.firstChild());
        element.appendChild(document.createTextNode(name));
    }

    QString name;
    // Counts the upgrade steps run on this object, which lets a test tell a skipped step from one
    // that changed nothing visible.
    int stepsRun = 0;

private:
    QString m_folder;
};

// Gives each test a temporary folder of its own for probe.zip, along with helpers that pack and
// unpack it with the Info-ZIP tools. An archive is thus written by one implementation and read by
// the other.
class SettingsArchiveTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The installation configuration has to be in place before a test packs or opens an
        // archive with the settings password.
        test::UseStagedInstallationConfig();
        ASSERT_TRUE(m_dir.isValid());
    }

    QString Folder() const { return m_dir.path(); }
    QString Archive() const { return m_dir.filePath(QStringLiteral("probe.zip")); }
    QString Password() const { return test::SettingsPasswordText(); }

    /// Packs `xml` with Info-ZIP as entry `entry` of probe.zip.
    void ZipWithInfoZip(const QByteArray& xml, const QString& password, const QString& entry = "probe.xml")
    {
        ASSERT_TRUE(WriteAll(m_dir.filePath(entry), xml));
        // The tool runs inside the folder, so the entry gets its bare name without a path. A
        // second call with another entry name adds to the same archive.
        const auto result =
            RunProgram(QStringLiteral("zip"), {"-q", "-P", password, "probe.zip", entry}, Folder());
        ASSERT_EQ(result.exitCode, 0) << result.err.constData();
        // The unpacked copy is removed so that the folder checks see only the archive.
        QFile::remove(m_dir.filePath(entry));
    }

    QByteArray UnzipEntry(const QString& entry = "probe.xml")
    {
        // The option -p sends the content of the entry to standard output without messages, so the
        // result can be compared byte for byte.
        const auto result = RunProgram(QStringLiteral("unzip"), {"-p", "-P", Password(), Archive(), entry});
        EXPECT_EQ(result.exitCode, 0) << result.err.constData();
        return result.out;
    }

    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    QStringList FolderEntries() const { return QDir(Folder()).entryList(QDir::Files | QDir::Hidden); }

    test::ScopedDataHome m_home; // the log goes to a temporary home folder
    QTemporaryDir m_dir;
};

TEST_F(SettingsArchiveTest, ArchiveWrittenByTheProgramIsReadByUnzip)
{
    // There is no archive yet, so loading is off; SaveXml then creates probe.zip from nothing.
    TProbeSettings settings(Folder(), false);
    QDomDocument document = TSettings::ParseXml("<probe version=\"20210315\"><name>Jürgen</name></probe>");
    settings.SaveXml(document);

    const QByteArray stored = UnzipEntry();
    // The entry holds exactly the serialized document, with no byte added or changed on the way
    // into the archive.
    EXPECT_EQ(stored, TSettings::SerializeXml(document));
    EXPECT_TRUE(stored.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(stored.contains("\n  <name>Jürgen</name>")) << "written indented";

    const auto info = RunProgram(QStringLiteral("zipinfo"), {"-v", Archive()});
    ASSERT_EQ(info.exitCode, 0);
    const QString details = QString::fromUtf8(info.out);
    EXPECT_TRUE(details.contains(QRegularExpression("file security status: +encrypted")))
        << info.out.constData();
    EXPECT_TRUE(details.contains(QRegularExpression("MS-DOS file attributes \\(20 hex\\): +arc")))
        << info.out.constData();
    EXPECT_EQ(QString::fromUtf8(info.out).count(QStringLiteral("Central directory entry #")), 1);

    // A wrong password must fail, which shows that the content is really encrypted with the
    // settings password.
    const auto wrong = RunProgram(QStringLiteral("unzip"), {"-p", "-P", "not-the-password", Archive()});
    EXPECT_NE(wrong.exitCode, 0);
    EXPECT_TRUE(FolderEntries() == QStringList{"probe.zip"})
        << "no temporary file is left beside the archive";
}

TEST_F(SettingsArchiveTest, ArchiveWrittenByInfoZipIsLoaded)
{
    ZipWithInfoZip("<?xml version=\"1.0\"?>\n<probe version=\"20210315\">\n  <name>Anna</name>\n</probe>\n",
                   Password());
    const auto settings = TSettings::Create<TProbeSettings>(Folder());
    EXPECT_EQ(settings->name, QStringLiteral("Anna"));
    // The stored version equals the date of the newest step, so there is nothing to upgrade.
    EXPECT_EQ(settings->stepsRun, 0);
}

TEST_F(SettingsArchiveTest, BrokenArchivesFailWrappedAndChangeNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(SettingsArchiveTest&)> make;
        // The number after "@" in the load error. Faults in the archive or its entry are reported
        // at 0, a document that cannot be parsed at 1.
        int step;
        // Text expected in the inner error, with %1 replaced by the archive path. When it is
        // empty, the inner error need only have some text.
        QString innerContains;
    };
    const QByteArray goodXml = "<probe><name>x</name></probe>";
    const std::vector<Case> cases = {
        {"missing archive", [](SettingsArchiveTest&) {}, 0, QStringLiteral("Zipfile %1 not found")},
        {"wrong password",
         [&](SettingsArchiveTest& t) { t.ZipWithInfoZip(goodXml, QStringLiteral("guessed-wrong")); }, 0,
         QString()},
        {"damaged archive",
         [&](SettingsArchiveTest& t) {
             t.ZipWithInfoZip(goodXml, t.Password());
             QByteArray bytes = ReadAll(t.Archive());
             // A zip file keeps its directory at the end, so cutting off the second half removes
             // what a reader looks for first.
             WriteAll(t.Archive(), bytes.left(bytes.size() / 2));
         },
         0, QString()},
        {"missing entry",
         [&](SettingsArchiveTest& t) {
             t.ZipWithInfoZip(goodXml, t.Password(), QStringLiteral("other.xml"));
         },
         0, QStringLiteral("probe.xml not found in zipfile %1")},
        {"malformed XML",
         [](SettingsArchiveTest& t) { t.ZipWithInfoZip("<probe><name>x</probe>", t.Password()); }, 1,
         QStringLiteral("XML parse error")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The archive of the previous case has to go, because zip would add to it; the "missing
        // entry" case would then find an old probe.xml.
        QFile::remove(Archive());
        c.make(*this);
        const QByteArray before = ReadAll(Archive());
        const QStringList entriesBefore = FolderEntries();
        try {
            TSettings::Create<TProbeSettings>(Folder());
            ADD_FAILURE() << "no error";
        } catch (const ApplicationException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("TProbeSettings.AfterConstruction"));
            // Stops the test here if there are fewer than two entries, as the lines below index
            // both: first the load step, then its cause.
            ASSERT_GE(e.Context().size(), 2u);
            EXPECT_EQ(e.Context()[0].text, QStringLiteral("error in TProbeSettings.Load@%1").arg(c.step));
            EXPECT_FALSE(e.Context()[1].text.isEmpty());
            if (!c.innerContains.isEmpty()) {
                EXPECT_TRUE(e.Context()[1].text.contains(c.innerContains.arg(Archive())))
                    << e.Context()[1].text.toStdString();
            }
        }
        // A failed load must neither repair nor rewrite the archive, nor leave another file beside
        // it.
        EXPECT_EQ(ReadAll(Archive()), before);
        EXPECT_EQ(FolderEntries(), entriesBefore);
    }
}

TEST_F(SettingsArchiveTest, DocumentWithoutVersionRunsEveryStepAndIsWrittenBackOnce)
{
    ZipWithInfoZip("<probe><name>Old</name></probe>", Password());
    // Loading runs both steps and saves the upgraded document at once, without a call to Save. The
    // archive is therefore unpacked below to see what was stored.
    const auto settings = TSettings::Create<TProbeSettings>(Folder());
    EXPECT_EQ(settings->stepsRun, 2);
    EXPECT_EQ(settings->name, QStringLiteral("Old"));

    const QDomDocument stored = TSettings::ParseXml(UnzipEntry());
    const QDomElement root = stored.documentElement();
    EXPECT_EQ(root.attribute("version"), QStringLiteral("20210315"));
    EXPECT_EQ(root.elementsByTagName("first").size(), 1);
    EXPECT_EQ(root.elementsByTagName("second").size(), 1);

    // Loaded again, the archive is at the newest date: nothing runs and nothing is written.
    const QByteArray bytes = ReadAll(Archive());
    // The time is compared as well as the bytes, so that a rewrite with the same content would
    // also be found.
    const QDateTime modified = QFileInfo(Archive()).lastModified();
    const auto again = TSettings::Create<TProbeSettings>(Folder());
    EXPECT_EQ(again->stepsRun, 0);
    EXPECT_EQ(ReadAll(Archive()), bytes);
    EXPECT_EQ(QFileInfo(Archive()).lastModified(), modified);
}

TEST_F(SettingsArchiveTest, OnlyTheStepsAfterTheStoredDateRun)
{
    ZipWithInfoZip("<probe version=\"20200101\"><name>Mid</name></probe>", Password());
    const auto settings = TSettings::Create<TProbeSettings>(Folder());
    // A step dated the same as the stored version counts as done, so only the step of 20210315
    // runs.
    EXPECT_EQ(settings->stepsRun, 1);
    const QDomElement root = TSettings::ParseXml(UnzipEntry()).documentElement();
    // The first element stays absent: the stored date alone decides, and the document is not
    // searched for the traces of a step.
    EXPECT_EQ(root.elementsByTagName("first").size(), 0);
    EXPECT_EQ(root.elementsByTagName("second").size(), 1);
}

TEST_F(SettingsArchiveTest, SaveKeepsElementsTheProgramDoesNotKnow)
{
    ZipWithInfoZip("<probe version=\"20210315\"><future level=\"2\"><deep>kept</deep></future>"
                   "<name>Before</name><!-- a note --></probe>",
                   Password());
    const auto settings = TSettings::Create<TProbeSettings>(Folder());
    settings->name = QStringLiteral("After");
    // WriteXml touches only the name element, so the unknown element and the note can survive only
    // if the save starts from the stored document and not from an empty one.
    settings->Save();

    const QByteArray xml = UnzipEntry();
    const QDomElement root = TSettings::ParseXml(xml).documentElement();
    EXPECT_EQ(root.firstChildElement("name").text(), QStringLiteral("After"));
    EXPECT_EQ(root.firstChildElement("future").attribute("level"), QStringLiteral("2"));
    EXPECT_EQ(root.firstChildElement("future").firstChildElement("deep").text(), QStringLiteral("kept"));
    EXPECT_TRUE(xml.contains("<!-- a note -->"));
    EXPECT_EQ(TSettings::Create<TProbeSettings>(Folder())->name, QStringLiteral("After"));
}

TEST_F(SettingsArchiveTest, SaveWithoutArchiveFailsWrapped)
{
    TProbeSettings settings(Folder(), false);
    try {
        // Save needs an existing archive whose document it can update, unlike SaveXml, which is
        // given a whole document and can create the file.
        settings.Save();
        ADD_FAILURE() << "no error";
    } catch (const ApplicationException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("error in TProbeSettings.Save"));
        EXPECT_EQ(e.Context().at(0).text, QStringLiteral("Zipfile %1 not found").arg(Archive()));
    }
    // The failed save must not leave a new archive behind either.
    EXPECT_FALSE(QFileInfo::exists(Archive()));
}

TEST_F(SettingsArchiveTest, FailedWriteLeavesTheOldArchive)
{
    ZipWithInfoZip("<probe version=\"20210315\"><name>Old</name></probe>", Password());
    const QByteArray before = ReadAll(Archive());
    const auto settings = TSettings::Create<TProbeSettings>(Folder());
    // 20000 random bytes become 26668 characters of Base64. Even well compressed these still take
    // about 20000 bytes, far more than the limit set below.
    QByteArray noise(20000, '\0');
    for (char& c : noise)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    settings->name = QString::fromLatin1(noise.toBase64()); // does not compress below the limit

    // A file-size limit below the new archive's size makes the write itself fail.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the code can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = static_cast<rlim_t>(before.size() + 64);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    try {
        settings->Save();
    } catch (const ApplicationException& e) {
        message = e.Context().at(0).text;
    }
    // The limit and the signal handler apply to the whole process, so both are restored before any
    // check can end the test.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    // If Save raised nothing, the message is still empty and this check fails.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Error zipping stream to %1: ").arg(Archive())))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral(", Code ("))) << message.toStdString();
    EXPECT_EQ(ReadAll(Archive()), before);
    EXPECT_EQ(FolderEntries(), QStringList{"probe.zip"});
}

TEST_F(SettingsArchiveTest, SaveXmlReplacesTheEntryAndKeepsOtherEntries)
{
    ZipWithInfoZip("<probe><name>one</name></probe>", Password());
    ZipWithInfoZip("readme", Password(), QStringLiteral("readme.txt"));
    // SaveXml is called without loading first, so the entry is replaced by the given document
    // whatever the old one held.
    TProbeSettings settings(Folder(), false);
    settings.SaveXml(TSettings::ParseXml("<probe><name>two</name></probe>"));
    EXPECT_EQ(TSettings::ParseXml(UnzipEntry()).documentElement().text(), QStringLiteral("two"));
    EXPECT_EQ(UnzipEntry(QStringLiteral("readme.txt")), QByteArray("readme"));
}

TEST_F(SettingsArchiveTest, SaveBehindAnotherEntryKeepsBothEntries)
{
    // The other entry is packed first, so the replaced one lies behind it. Two sizes are tried
    // because they move the place where probe.xml begins.
    for (const int size : {100, 1000}) {
        SCOPED_TRACE(size);
        QFile::remove(Archive());
        QByteArray other(size, '\0');
        // Random bytes make it evident if the first entry is shifted, cut or encrypted anew with a
        // wrong result.
        for (char& byte : other)
            byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
        ZipWithInfoZip(other, Password(), QStringLiteral("first.bin"));
        ZipWithInfoZip("<probe><name>one</name></probe>", Password());
        TProbeSettings settings(Folder(), false);
        settings.SaveXml(TSettings::ParseXml("<probe><name>two</name></probe>"));
        EXPECT_EQ(UnzipEntry(QStringLiteral("first.bin")), other);
        EXPECT_EQ(TSettings::ParseXml(UnzipEntry()).documentElement().text(), QStringLiteral("two"));
    }
}

TEST_F(SettingsArchiveTest, SaveOverAnInconsistentArchiveFailsAndKeepsIt)
{
    ZipWithInfoZip("readme", Password(), QStringLiteral("readme.txt"));
    ZipWithInfoZip("<probe><name>one</name></probe>", Password());
    // The central directory names the first entry differently from its local header.
    QByteArray damaged = ReadAll(Archive());
    // The name appears twice, in the local header and again in the central directory at the end,
    // so the last match is the one in the directory. The assertion makes sure that these are two
    // different places.
    const qsizetype central = damaged.lastIndexOf("readme.txt");
    ASSERT_GT(central, damaged.indexOf("readme.txt"));
    // The sixth letter is replaced, which turns the name into "readmX.txt". Its length is
    // unchanged, so all offsets in the archive still hold and only the names disagree.
    damaged[central + 5] = 'X';
    ASSERT_TRUE(WriteAll(Archive(), damaged));
    TProbeSettings settings(Folder(), false);
    // Opening is refused although the damaged entry is not the one wanted, so the check covers the
    // whole archive.
    EXPECT_TRUE(
        test::ThrownMessage([&] { settings.OpenXmlStream(); }).contains(QStringLiteral("inconsistent")));

    EXPECT_EQ(
        test::ThrownMessage(
            [&] { settings.SaveXml(TSettings::ParseXml("<probe><name>two</name></probe>")); }),
        QStringLiteral("Error zipping stream to %1: Zip archive inconsistent, Code (21)").arg(Archive()));
    EXPECT_EQ(ReadAll(Archive()), damaged);
    EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("probe.zip")});
}

TEST_F(SettingsArchiveTest, FullDiskNamesTheArchiveAndTheReasonAndKeepsTheOldArchive)
{
    test::TSmallDisk disk;
    // Where the small disk cannot be mounted, the test is skipped with the reason and does not
    // count as failed.
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Reason().toStdString();
    const QString path = disk.FilePath(QStringLiteral("probe.zip"));
    const QDateTime when = QDateTime::currentDateTime();
    // The old archive is written while there is still room; the disk is filled only after its
    // bytes have been read for the later comparison.
    TSettingsArchive::WriteEntry(path, QStringLiteral("probe.xml"), "<probe/>", Password().toUtf8(), when);
    const QByteArray before = ReadAll(path);
    disk.FillUp();
    QString message;
    try {
        TSettingsArchive::WriteEntry(path, QStringLiteral("probe.xml"), "<probe>new</probe>",
                                     Password().toUtf8(), when);
    } catch (const Exception& e) {
        message = e.Message();
    }
    // The message stays empty if the write raised nothing, and then this check fails.
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("Error zipping stream to %1: No space left on device, Code (").arg(path)))
        << message.toStdString();
    EXPECT_EQ(ReadAll(path), before);
}

TEST(SettingsReadChildValue, MissingChildLogsWarningAndRaisesWhenRequired)
{
    const test::ScopedDataHome home;
    const QDomDocument document = TSettings::ParseXml("<root><present>here</present></root>");
    const QDomElement root = document.documentElement();

    // A child that is present is returned even when marked as required; the default "d" plays no
    // part.
    EXPECT_EQ(TSettings::ReadChildValue(root, "present", "d", true), QStringLiteral("here"));

    test::LogCapture optional;
    EXPECT_EQ(TSettings::ReadChildValue(root, "absent", "fallback"), QStringLiteral("fallback"));
    EXPECT_TRUE(optional.Lines().contains(
        QStringLiteral("Warning       ChildNode absent not found, using default value 'fallback'")))
        << optional.Lines().toStdString();

    test::LogCapture required;
    try {
        // The last argument makes the child required, so its absence raises an error instead of
        // returning the default.
        TSettings::ReadChildValue(root, "needed", "", true);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Child needed not found"));
    }
    // The warning about the default is logged before the error is raised, so a required child
    // leaves the same line as an optional one.
    EXPECT_TRUE(
        required.Lines().contains(QStringLiteral("ChildNode needed not found, using default value ''")));
}

TEST_F(SettingsArchiveTest, LoadFailureIsLoggedAsError)
{
    const test::ScopedDataHome home;
    test::LogCapture log;
    // The folder holds no archive, so loading fails at step 0, and the log line joins the class
    // name with that step.
    EXPECT_THROW(TSettings::Create<TProbeSettings>(Folder()), ApplicationException);
    EXPECT_TRUE(log.Lines().contains(
        QStringLiteral("Error loading settings TProbeSettings:error in TProbeSettings.Load@0")))
        << log.Lines().toStdString();
}

/// A settings class with only a descriptor, to see the folder rule.
class THomeProbe : public TSettings
{
public:
    // The descriptor belongs to the object here, so each probe can choose for itself whether it
    // lives in the home folder.
    explicit THomeProbe(bool inHome) : m_descriptor{"THomeProbe", "home.zip", inHome} { SetAutoLoad(false); }
    const TSettingsDescriptor& Descriptor() const override { return m_descriptor; }

private:
    TSettingsDescriptor m_descriptor;
};

TEST(SettingsFolderRule, HomeFolderUnlessNotInHomeOrMarkerPresent)
{
    const test::ScopedDataHome home;
    QTemporaryDir current;
    const test::ScopedCurrentDir cd(current.path());
    // The search for the marker file is made only in this call and its result is kept, so it has
    // to be repeated after each change of the current folder or the marker.
    TSettings::DetectNoHomeDir();

    EXPECT_EQ(THomeProbe(true).ArchivePath(), TLogFile::GetHomeDir() + QStringLiteral("/home.zip"));
    EXPECT_TRUE(TLogFile::GetHomeDir().startsWith(home.Path()));
    // A class that is not kept in the home folder gets a bare file name, which is relative to the
    // current folder.
    EXPECT_EQ(THomeProbe(false).ArchivePath(), QStringLiteral("home.zip"));
    // The entry takes the base name of the archive with the extension xml.
    EXPECT_EQ(THomeProbe(true).EntryName(), QStringLiteral("home.xml"));

    WriteAll(QDir(current.path()).filePath("nohomedir.txt"), "");
    TSettings::DetectNoHomeDir();
    // With the marker present, a class meant for the home folder also uses the current one, shown
    // by an empty directory.
    EXPECT_EQ(THomeProbe(true).Directory(), QString());
    QFile::remove(QDir(current.path()).filePath("nohomedir.txt"));
    // The kept result is shared by all settings classes, so it is refreshed once the marker is
    // gone; otherwise later tests would still work without the home folder.
    TSettings::DetectNoHomeDir();
}

TEST(SettingsBase, FileNameOfTheBaseIsUnsupported)
{
    // Overrides nothing, so the call below reaches the version of FileName in the base class.
    class TBare : public TSettings
    {
    };
    TBare bare;
    try {
        bare.FileName();
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TSettings.FileName: Unsupported Method"));
    }
}

TEST(SettingsXml, DeclaredEncodingIsReadAndRewrittenAsUtf8)
{
    // The byte 0xFC is "ü" in ISO-8859-1 but not valid on its own in UTF-8, so the name comes out
    // right only if the declared encoding is followed.
    const QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>M\xfcller</r>";
    const QDomDocument document = TSettings::ParseXml(latin1);
    EXPECT_EQ(document.documentElement().text(), QStringLiteral("Müller"));
    const QByteArray written = TSettings::SerializeXml(document);
    EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << written.constData();
    // Parsing the written bytes again shows that the text was converted along with the
    // declaration; a changed declaration over the old bytes would not give this name.
    EXPECT_EQ(TSettings::ParseXml(written).documentElement().text(), QStringLiteral("Müller"));
}

} // namespace
} // namespace kvr
