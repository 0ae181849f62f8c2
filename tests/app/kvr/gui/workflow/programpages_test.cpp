// The staged program in a real X server, driven by mouse clicks on the places its skin layouts give:
// the export order from the welcome page through the cart, the file selection and the overview to the
// export's end page, each page photographed into the build tree, and the order's files in the export
// folder afterwards.
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/application/kvrupdateinfo.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "settings/core/settings.h"
#include "settings/core/settingsarchive.h"
#include "settings/user/directoryexportusersettings.h"
#include "support/auftraghomefixture.h"
#include "support/orderroadhome.h"
#include "system/logfile.h"

namespace kvr {
namespace {

/// The place of the element `name` in `element`'s tree, offset by the places of the elements it
/// sits in; empty when there is none.
QRect FindPlace(const QDomElement& element, const QString& name, const QPoint& offset)
{
    // Searches depth first in document order, so the first match with a usable place wins.
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QStringLiteral("position"))
            continue;
        // An element without a position reads as 0, 0 with no size, because missing attributes
        // convert to 0.
        const QDomElement p = e.firstChildElement(QStringLiteral("position"));
        // Positions are relative to the enclosing element. A button at 20, 10 inside a panel at
        // 100, 50 lies at 120, 60 in the window.
        const QRect place(offset.x() + p.attribute("X").toInt(), offset.y() + p.attribute("Y").toInt(),
                          p.attribute("width").toInt(), p.attribute("height").toInt());
        if (e.attribute(QStringLiteral("name")) == name)
            return place;
        // A container without a position of its own passes its parent's offset on unchanged.
        const QRect inner = FindPlace(e, name, p.isNull() ? offset : place.topLeft());
        // A nested match of zero size counts as not found, and the search goes on with the next
        // sibling.
        if (!inner.isEmpty())
            return inner;
    }
    return {};
}

/// The place the staged layout of `page` gives the element `name`, relative to the window.
QRect LayoutPlace(const QString& page, const QString& name)
{
    QFile file(QStringLiteral(KVR_PROGRAM_DIR "/skin/layout_") + page + QStringLiteral(".xml"));
    QDomDocument document;
    // An unreadable layout gives an empty place, just as an unknown name does. WritePlaces reports
    // both as a failure.
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return {};
    return FindPlace(document.documentElement().firstChildElement(QStringLiteral("elements")), name, {});
}

// Prepares a customer, a dealer catalogue and photos on disk, because the program runs as a
// separate process and can take its state only from files.
class ProgramPagesTest : public test::AuftragHomeTest
{
protected:
    void SetUp() override
    {
        AuftragHomeTest::SetUp();
        // A failed ASSERT in the base only returns from the base's SetUp, so it has to be checked
        // again before going on.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_photos.isValid());
        ASSERT_TRUE(m_target.isValid());
        ASSERT_TRUE(test::WriteHolidayPhotos(m_photos.path(), 3));
        // The settings of a customer who chose the dealer at an earlier start, entered the address and
        // lets the export create its folder by itself.
        TKvrUserSettings& user = TKvrApplicationSettings::Current()->KvrUserSettings();
        user.BrowseDirectory = m_photos.path();
        user.SetHaendler(1001);
        TKvrUser& customer = user.Customer();
        // Marks the customer as one who has started the program before.
        customer.FirstRun = false;
        customer.Name = QStringLiteral("Erika Muster");
        customer.Street = QStringLiteral("Lindenweg 4");
        customer.Zip = QStringLiteral("50667");
        customer.City = QStringLiteral("Köln");
        customer.Country = QStringLiteral("D");
        TDirectoryExportUserSettings& exportSettings = user.DirectoryExport();
        exportSettings.Directory = m_target.path();
        exportSettings.DirectorySelection = TDirectoryExportDirectorySelection::dsAutomatic;
        // The separate process sees just what is written to disk, so the settings have to be saved
        // before the home is copied below.
        user.Save();
        TKvrUpdateInfo& update = TKvrApplicationSettings::Current()->UpdateInfo();
        update.SetArtikelTime(QDateTime::currentDateTime());
        update.Save();

        // The dealers as the program ships them, and the catalogue of the customer's dealer.
        const QString home = TLogFile::GetHomeDir() + QLatin1Char('/');
        ASSERT_TRUE(test::InstallDealerCatalogue(home, 1001));

        // The program keeps its home beside this one, named after its own folder.
        m_programHome = TLogFile::HomeDirFor(HomePath(), QStringLiteral(KVR_PROGRAM_DIR "/kvr"));
        // When both names lead to the same folder nothing needs copying. Otherwise the files on
        // its top level are copied, without subfolders. QFile::copy does not overwrite, so a file
        // that already exists there fails the set-up.
        if (m_programHome != TLogFile::GetHomeDir()) {
            ASSERT_TRUE(QDir().mkpath(m_programHome));
            for (const QString& name : QDir(home).entryList(QDir::Files))
                ASSERT_TRUE(QFile::copy(home + name, m_programHome + QLatin1Char('/') + name))
                    << name.toStdString();
        }
    }

    /// "page.name x y left top width height" lines: the middle and the place of each control the walk
    /// clicks or looks at.
    QString WritePlaces() const
    {
        // Pairs of layout page and element name. Together they form the key at the start of each
        // line.
        const QList<std::pair<const char*, const char*>> controls = {
            {"welcome", "btnNext"},
            {"welcome", "cmdQuit"},
            {"warenkorb", "cmdPluginEinzelbild"},
            {"warenkorb", "btnNext"},
            {"detail", "lstFiles"},
            {"detail", "btnAddAll"},
            {"detail", "btnAdd"},
            {"detail", "sbPreview"},
            {"detail", "btnNext"},
            {"uebersicht", "btnNextDirectoryExport"},
            {"directoryexport2", "btnNext"},
        };
        QString text;
        for (const auto& [page, name] : controls) {
            const QRect place = LayoutPlace(QString::fromLatin1(page), QString::fromLatin1(name));
            // Not fatal, so one run names every control that is missing from the layouts. The test
            // stops on such a failure before it starts the program.
            EXPECT_FALSE(place.isEmpty()) << page << '.' << name;
            text += QStringLiteral("%1.%2 %3 %4 %5 %6 %7 %8\n")
                        .arg(QString::fromLatin1(page), QString::fromLatin1(name))
                        .arg(place.center().x())
                        .arg(place.center().y())
                        .arg(place.left())
                        .arg(place.top())
                        .arg(place.width())
                        .arg(place.height());
        }
        const QString path = HomePath() + QStringLiteral("/places.txt");
        EXPECT_TRUE(test::WriteAll(path, text.toUtf8()));
        return path;
    }

    QStringList LogLines() const
    {
        const QString folder = m_programHome + QStringLiteral("/log/");
        const QStringList logs = QDir(folder).entryList({QStringLiteral("*.log")});
        // Any number of logs but one gives a single line telling what was found. That line then
        // appears in the failure text, and the checks on frames and on the closing line fail with
        // it.
        if (logs.size() != 1)
            return {QStringLiteral("log files in %1: %2").arg(folder, logs.join(' '))};
        return QString::fromUtf8(test::ReadAll(folder + logs.first())).split('\n', Qt::SkipEmptyParts);
    }

    // The folders for photos and export are temporary and vanish with the fixture, so the exported
    // files have to be examined within the test.
    QTemporaryDir m_photos;
    QTemporaryDir m_target;
    QString m_programHome;
};

TEST_F(ProgramPagesTest, TheExportOrderIsPlacedPageByPageWithTheMouse)
{
    // Without the X tools the walk cannot run, so the test is skipped, naming the first missing
    // one.
    for (const char* tool : {"xvfb-run", "xdotool", "xwininfo", "import"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is missing; tools/setup.sh installs it";
    }
    const QString places = WritePlaces();
    // HasFailure and not HasFatalFailure, because WritePlaces reports with EXPECT.
    ASSERT_FALSE(HasFailure());
    const QString shots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    ASSERT_TRUE(QDir().mkpath(shots));
    // Pictures of an earlier run would otherwise pass for pages this run never reached.
    for (const QString& old : QDir(shots).entryList({QStringLiteral("program_*.png")}))
        QFile::remove(shots + old);

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A platform chosen for the tests, such as offscreen, would be inherited by the program and
    // keep its window off the X server.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    run.setProcessEnvironment(environment);
    // Puts errors and normal output in one stream, in the order they arrive, for the failure text.
    run.setProcessChannelMode(QProcess::MergedChannels);
    // With -a xvfb-run looks for a free server number, so runs side by side do not collide. The
    // script gets the program folder, the picture folder, the home and the places file.
    run.start(QStringLiteral("xvfb-run"),
              {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
               QStringLiteral("bash"),
               QStringLiteral(KVR_SOURCE_DIR "/tests/app/kvr/gui/workflow/programpages.sh"),
               QStringLiteral(KVR_PROGRAM_DIR), shots, HomePath(), places});
    // Waits up to 100 seconds for the whole walk. The kill after a timeout lets the output
    // collected so far still be reported.
    const bool finished = run.waitForFinished(100000);
    if (!finished)
        run.kill();
    const QString output = QString::fromUtf8(run.readAll());
    // Read before the first assertion, so that the log's end is part of each failure message.
    const QStringList lines = LogLines();
    const std::string story =
        output.toStdString() + "\n--- log tail:\n" + lines.mid(lines.size() - 30).join('\n').toStdString();
    ASSERT_TRUE(finished) << story;
    // The exit code has a meaning only after a normal end, so a crash stops the test before the
    // code is compared.
    ASSERT_EQ(run.exitStatus(), QProcess::NormalExit) << story;
    EXPECT_EQ(run.exitCode(), 0) << story;

    for (const char* page : {"1_welcome", "2_cart_empty", "3_fileselection", "4_fileselection_added",
                             "5_cart", "6_overview", "7_agb", "8_export_done", "9_question", "10_next_order"})
        EXPECT_FALSE(QImage(shots + QStringLiteral("program_") + QString::fromLatin1(page) + ".png").isNull())
            << page;

    QStringList exported;
    // Searches the subfolders too, since the program creates the order's folder inside the target
    // by itself.
    QDirIterator it(m_target.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        exported << it.next();
    // The slash and the end anchor demand the exact file name, so a name that merely ends in
    // "auftrag.zip" does not count.
    EXPECT_EQ(exported.filter(QRegularExpression("/auftrag\\.zip$")).size(), 1)
        << exported.join('\n').toStdString();
    EXPECT_EQ(exported.filter(QRegularExpression("/auftrag\\.kvr$")).size(), 1)
        << exported.join('\n').toStdString();
    EXPECT_EQ(
        exported.filter(QRegularExpression("\\.jpg$", QRegularExpression::CaseInsensitiveOption)).size(), 3)
        << exported.join('\n').toStdString();
    // The originals must all still be in place: the export copies photos and does not move them.
    EXPECT_EQ(QDir(m_photos.path()).entryList(QDir::Files).size(), 3);

    QStringList frames;
    for (const QString& line : lines) {
        const qsizetype at = line.indexOf(QStringLiteral("Show frame "));
        // "Show frame " is 11 characters long, so the rest of the line is the frame's name.
        if (at >= 0)
            frames << line.mid(at + 11).trimmed();
    }
    // The cart appears three times: at the start of the order, after the file selection, and as
    // the beginning of the next order.
    EXPECT_EQ(frames,
              QStringList({"FraWelcome", "FraAuftragWarenkorb", "FraAuftragCustom", "FraAuftragWarenkorb",
                           "FraAuftragUebersicht", "FraAuftragFinishDirectoryExport",
                           "FraAuftragFinishDirectoryExport2", "FraAuftragWarenkorb"}))
        << story;
    ASSERT_FALSE(lines.isEmpty()) << story;
    // The closing line must be the last one, which shows that the program ended in the regular way
    // and logged nothing after it.
    EXPECT_TRUE(lines.last().trimmed().endsWith(QStringLiteral("Closing application"))) << story;
}

} // namespace
} // namespace kvr
