// A whole order placed from the program's windows as a customer places it: the welcome page, the
// file selection on a folder of photos, the cart, the overview with the address, and the upload to the
// lab simulator until the end page; then what the lab received. Every page of the road is kept as a
// screenshot.
#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/kvr/gui/fileselection/fraauftragcustomkvr.h"
#include "app/kvr/gui/startup/programmain.h"
#include "app/kvr/gui/workflow/fraauftrag.h"
#include "app/kvr/gui/workflow/fraauftragplainstep.h"
#include "app/kvr/gui/workflow/frmmain.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/application/kvrupdateinfo.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "business/catalogue/artikelrepository.h"
#include "business/catalogue/haendlerrepository.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "business/transfer/auftragsender.h"
#include "gui/explorer/explorerfilelist.h"
#include "settings/core/settings.h"
#include "settings/core/settingsarchive.h"
#include "settings/user/directoryexportusersettings.h"
#include "settings/user/recorderusersettings.h"
#include "settings/user/usersettings.h"
#include "support/auftragsenderfixture.h"
#include "support/orderroadhome.h"
#include "support/skinclick.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {
namespace {

/// Answers every question as a customer who wants the order through: yes, else OK, else the default.
class AgreeingPrompter : public IPrompter
{
public:
    AgreeingPrompter() { SetPrompter(this); }
    ~AgreeingPrompter() override { SetPrompter(nullptr); }
    Answer Show(Kind, const QString&, const QString& text, const QList<Answer>& buttons,
                Answer defaultButton) override
    {
        texts << text;
        if (buttons.contains(Answer::Yes))
            return Answer::Yes;
        if (buttons.contains(Answer::Ok))
            return Answer::Ok;
        return defaultButton;
    }
    QStringList texts;
};

/// Closes a modal dialog that waits for an answer the road does not give, so that the test fails with
/// its name instead of hanging; a dialog that ends by itself (a progress popup) is left to run.
class ModalWatch : public QObject
{
public:
    ModalWatch()
    {
        m_timer.setInterval(250);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Look(); });
        m_timer.start();
    }
    QStringList closed;

private:
    void Look()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A customer who wants the order through accepts the lab's changed terms.
        if (dialog && dialog->objectName() == QStringLiteral("FrmAgbUpdateDlg")) {
            dialog->findChild<QCheckBox*>(QStringLiteral("chkAgb"))->setChecked(true);
            dialog->accept();
            return;
        }
        if (dialog != m_seen) {
            m_seen = dialog;
            m_since.start();
            return;
        }
        if (dialog && m_since.elapsed() > 3000) {
            closed << dialog->objectName() + QStringLiteral(" (") + dialog->windowTitle() + QLatin1Char(')');
            dialog->reject();
        }
    }
    QTimer m_timer;
    QPointer<QDialog> m_seen;
    QElapsedTimer m_since;
};

class WholeOrderTest : public test::AuftragSenderLabTest
{
protected:
    void SetUp() override
    {
        AuftragSenderLabTest::SetUp();
        // The dealers as the program ships them, and the catalogue of the customer's dealer as the
        // update at today's start brought it.
        ASSERT_TRUE(test::InstallDealerCatalogue(TLogFile::GetHomeDir() + QLatin1Char('/'), 1001));
        try {
            THaendlerRepository::Instance().Load();
            TArtikelRepository::Instance().Load();
        } catch (const std::exception& e) {
            FAIL() << ExceptionDump(e).join('\n').toStdString();
        }
        TProgramMain::InstallBusinessServices();
        ASSERT_TRUE(m_photos.isValid());
        ASSERT_TRUE(test::WriteHolidayPhotos(m_photos.path(), 3));
        TKvrUserSettings& user = TKvrApplicationSettings::Current()->KvrUserSettings();
        user.BrowseDirectory = m_photos.path();
        // The dealer the customer chose in the settings at an earlier start.
        user.SetHaendler(1001);
        user.Customer().FirstRun = false;
        TKvrApplicationSettings::Current()->UpdateInfo().SetArtikelTime(QDateTime::currentDateTime());
        user.Save();
    }

    void TearDown() override
    {
        // The window goes before the settings it watches, as in the program.
        m_window.reset();
        AuftragSenderLabTest::TearDown();
    }

    TFraAuftragPlainStep& Step(TFraAuftrag::TStep step) const { return m_window->AuftragFrame()->Step(step); }
    bool Shows(TFraAuftrag::TStep step) const
    {
        return m_window->AuftragFrame() && Step(step).IsTaskVisible();
    }
    void Shoot(const QString& page)
    {
        const QString folder = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
        QDir().mkpath(folder);
        test::WaitUntil([] { return false; }, 100);
        EXPECT_TRUE(
            m_window->grab().save(folder + m_road + QLatin1Char('_') + page + QStringLiteral(".png")));
    }
    void Type(const char* edit, const QString& text)
    {
        auto* field = m_window->findChild<QLineEdit*>(QString::fromLatin1(edit));
        ASSERT_NE(field, nullptr) << edit;
        field->setText(text);
        field->editingFinished();
    }

    /// The road every order takes: the welcome page, the file selection on the folder of photos, the
    /// cart, and the overview with the customer's address.
    void ToTheOverview()
    {
        m_window = std::make_unique<TFrmMain>();
        m_window->SetSkinFolder(QStringLiteral(KVR_PROGRAM_DIR "/skin/"));
        m_window->resize(1024, 768);
        m_window->show();
        m_window->StartUp();
        Shoot(QStringLiteral("1_welcome"));

        ASSERT_TRUE(test::ClickSkinControl(*m_window, QStringLiteral("btnNext")));
        ASSERT_TRUE(test::WaitUntil([&] { return Shows(TFraAuftrag::stWarenkorb); }))
            << m_prompter.texts.join('\n').toStdString() << m_modals.closed.join('|').toStdString() << Log();
        Shoot(QStringLiteral("2_cart_empty"));

        ASSERT_TRUE(test::ClickSkinControl(*m_window, QStringLiteral("cmdPluginEinzelbild")));
        ASSERT_TRUE(test::WaitUntil([&] { return Shows(TFraAuftrag::stCustom); }));
        auto& custom = dynamic_cast<TFraAuftragCustomKvr&>(Step(TFraAuftrag::stCustom));
        ASSERT_TRUE(test::WaitUntil([&] { return custom.FileList().Files().size() == 3; }))
            << custom.FileList().Files().join('|').toStdString();
        Shoot(QStringLiteral("3_fileselection"));
        ASSERT_TRUE(test::ClickSkinControl(*m_window, QStringLiteral("btnAddAll")));
        ASSERT_TRUE(test::WaitUntil([&] { return custom.FileList().SelectedFiles().size() == 3; }));
        ASSERT_TRUE(test::ClickSkinControl(*m_window, QStringLiteral("btnAdd")));
        ASSERT_TRUE(test::WaitUntil([&] {
            return m_window->AuftragFrame()->Auftrag()->GetBildPositionCount() == 3;
        })) << m_prompter.texts.join('\n').toStdString()
            << m_modals.closed.join('|').toStdString();
        Shoot(QStringLiteral("4_fileselection_added"));
        ASSERT_TRUE(test::ClickSkinControl(*m_window, QStringLiteral("btnNext")));
        ASSERT_TRUE(test::WaitUntil([&] { return Shows(TFraAuftrag::stWarenkorb); }));
        Shoot(QStringLiteral("5_cart"));
        EXPECT_EQ(m_window->AuftragFrame()->Auftrag()->GetBildPositionCount(), 3u) << Log();

        ASSERT_TRUE(test::ClickSkinControl(*m_window, QStringLiteral("btnNext")));
        ASSERT_TRUE(test::WaitUntil([&] { return Shows(TFraAuftrag::stUebersicht); }))
            << m_prompter.texts.join('\n').toStdString() << m_modals.closed.join('|').toStdString();
        Type("edtKundeName", QStringLiteral("Erika Muster"));
        Type("edtKundeStrasse", QStringLiteral("Lindenweg 4"));
        Type("edtKundePlz", QStringLiteral("50667"));
        Type("edtKundeOrt", QStringLiteral("Köln"));
        auto* land = m_window->findChild<QComboBox*>(QStringLiteral("cbxKundeLand"));
        ASSERT_NE(land, nullptr);
        ASSERT_GT(land->count(), 1);
        const int germany = land->findText(QStringLiteral("D"), Qt::MatchStartsWith);
        land->setCurrentIndex(germany > 0 ? germany : 1);
        Shoot(QStringLiteral("6_overview"));
    }

    /// Today's log of the program, for the message of a failed step.
    static std::string Log() { return test::ReadAll(TLogFile::Instance().GetLogFileName()).toStdString(); }

    AgreeingPrompter m_prompter;
    ModalWatch m_modals;
    QString m_road = QStringLiteral("upload");
    QTemporaryDir m_photos;
    std::unique_ptr<TFrmMain> m_window;
};

TEST_F(WholeOrderTest, FromTheWelcomePageToTheLabByFtp)
{
    Internet().Protocol = TInternetUserSettingsProtocol::ipFtp;
    ToTheOverview();
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(test::ClickSkinControl(*m_window, QStringLiteral("btnNextUpload")));
    ASSERT_TRUE(test::WaitUntil([&] {
        return Shows(TFraAuftrag::stFinishUpload) || Shows(TFraAuftrag::stFinishUpload2);
    })) << m_prompter.texts.join('\n').toStdString()
        << m_modals.closed.join('|').toStdString();
    Shoot(QStringLiteral("7_upload"));
    ASSERT_TRUE(test::WaitUntil([&] { return Shows(TFraAuftrag::stFinishUpload2); }, 50000))
        << m_prompter.texts.join('\n').toStdString() << m_modals.closed.join('|').toStdString();
    Shoot(QStringLiteral("8_upload_done"));

    const TAuftrag& auftrag = *m_window->AuftragFrame()->Auftrag();
    const QString number = auftrag.Id();
    ASSERT_FALSE(number.isEmpty());
    EXPECT_EQ(HttpServices().value(0), QStringLiteral("order.prepare"))
        << HttpServices().join(',').toStdString();
    const QStringList stores = FtpCommands().filter(QRegularExpression("^(STOR|RNFR|RNTO)"));
    const TAuftragUploadPositionList positions = TAuftragSender::BuildUploadPositions(auftrag);
    ASSERT_EQ(positions.size(), 3u);
    QStringList expected;
    // The sender sends a name with a blank under an underscore.
    const auto remoteName = [](const TAuftragUploadPosition& position) {
        return QString(position.UploadName()).replace(QLatin1Char(' '), QLatin1Char('_'));
    };
    for (const auto& position : positions)
        expected << "STOR " + remoteName(*position);
    expected << "STOR filedata.xml"
             << "STOR " + number + ".tmp"
             << "RNFR " + number + ".tmp"
             << "RNTO " + number + ".dsc";
    EXPECT_EQ(stores, expected);
    const QDir received(m_lab.OrderDir(number));
    for (const auto& position : positions) {
        EXPECT_EQ(test::ReadAll(received.filePath(remoteName(*position))),
                  test::ReadAll(position->GetFullFileName()))
            << position->UploadName().toStdString();
        // The working copy is the program's own, in its temp folder; the customer's photo stays where it was.
        EXPECT_FALSE(position->GetFullFileName().startsWith(m_photos.path()));
    }
    EXPECT_EQ(QDir(m_photos.path()).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(m_modals.closed.isEmpty()) << m_modals.closed.join('|').toStdString();
    m_window->close();
}

TEST_F(WholeOrderTest, FromTheWelcomePageToAnExportFolder)
{
    m_road = QStringLiteral("export");
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    TDirectoryExportUserSettings& exportSettings =
        TApplicationSettings::Instance().UserSettings().DirectoryExport();
    exportSettings.Directory = target.path();
    exportSettings.DirectorySelection = TDirectoryExportDirectorySelection::dsAutomatic;
    ToTheOverview();
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(test::ClickSkinControl(*m_window, QStringLiteral("btnNextDirectoryExport")));
    ASSERT_TRUE(test::WaitUntil([&] { return Shows(TFraAuftrag::stFinishDirectoryExport2); }, 50000))
        << m_prompter.texts.join('\n').toStdString() << m_modals.closed.join('|').toStdString();
    Shoot(QStringLiteral("7_export_done"));

    // The folder holds the order's pictures as their working copies and the order description.
    const TAuftrag& auftrag = *m_window->AuftragFrame()->Auftrag();
    QStringList exported;
    QDirIterator it(target.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        exported << it.next();
    const QStringList archives = exported.filter(QRegularExpression("/auftrag\\.zip$"));
    ASSERT_EQ(archives.size(), 1) << exported.join('\n').toStdString();
    EXPECT_EQ(exported.filter(QRegularExpression("/auftrag\\.kvr$")).size(), 1);
    // Info-ZIP lists the order description inside the order archive.
    QProcess zipinfo;
    zipinfo.start(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archives.first()});
    ASSERT_TRUE(zipinfo.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(zipinfo.readAllStandardOutput()).contains(QStringLiteral(".dsc")));
    const TAuftragUploadPositionList positions = TAuftragSender::BuildUploadPositions(auftrag);
    ASSERT_EQ(positions.size(), 3u);
    for (const auto& position : positions) {
        const QByteArray copy = test::ReadAll(position->GetFullFileName());
        const bool found = std::any_of(exported.begin(), exported.end(),
                                       [&](const QString& file) { return test::ReadAll(file) == copy; });
        EXPECT_TRUE(found) << position->UploadName().toStdString() << "\n"
                           << exported.join('\n').toStdString();
    }
    EXPECT_EQ(QDir(m_photos.path()).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(m_modals.closed.isEmpty()) << m_modals.closed.join('|').toStdString();
    m_window->close();
}

TEST_F(WholeOrderTest, FromTheWelcomePageOntoADisc)
{
    m_road = QStringLiteral("disc");
    QTemporaryDir disc;
    ASSERT_TRUE(disc.isValid());
    // A file stands in for the writer's disc.
    const QString address = QStringLiteral("stdio:") + disc.filePath(QStringLiteral("disc.iso"));
    qputenv("KVR_DISC_DEVICES", address.toLocal8Bit());
    TApplicationSettings::Instance().UserSettings().Recorder().Name = address;
    ToTheOverview();
    qunsetenv("KVR_DISC_DEVICES");
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(test::ClickSkinControl(*m_window, QStringLiteral("btnNext")));
    ASSERT_TRUE(test::WaitUntil([&] { return Shows(TFraAuftrag::stFinishBurnCd); }))
        << m_prompter.texts.join('\n').toStdString() << m_modals.closed.join('|').toStdString();
    Shoot(QStringLiteral("7_burn"));
    ASSERT_TRUE(test::ClickSkinControl(*m_window, QStringLiteral("btnNext")));
    ASSERT_TRUE(test::WaitUntil([&] { return Shows(TFraAuftrag::stFinishBurnCd2); }, 50000))
        << m_prompter.texts.join('\n').toStdString() << m_modals.closed.join('|').toStdString();
    Shoot(QStringLiteral("8_burn_done"));

    // xorriso reads the order's folder back from the disc, with its pictures, archive and kvr file.
    const TAuftrag& auftrag = *m_window->AuftragFrame()->Auftrag();
    QProcess xorriso;
    xorriso.start(QStringLiteral("xorriso"),
                  {QStringLiteral("-indev"), address, QStringLiteral("-ls"), auftrag.ExportMediumDir()});
    ASSERT_TRUE(xorriso.waitForFinished(30000));
    const QString listing = QString::fromUtf8(xorriso.readAllStandardOutput());
    for (const QString& name : {QStringLiteral("auftrag.zip"), QStringLiteral("auftrag.kvr")})
        EXPECT_TRUE(listing.contains(name)) << listing.toStdString();
    EXPECT_EQ(listing.count(QStringLiteral(".jpg")), 3) << listing.toStdString();
    EXPECT_TRUE(m_modals.closed.isEmpty()) << m_modals.closed.join('|').toStdString();
    m_window->close();
}

} // namespace
} // namespace kvr
