// The order history: its entries from a Windows-1252 file, the order number rules, the status
// messages, and the window with its status query against the lab simulator.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QListView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "business/orderfiles/cp1252textfile.h"
#include "gui/history/auftraghistory.h"
#include "gui/history/frmauftraghistory.h"
#include "support/auftragsenderfixture.h"
#include "support/qtprint.h"
#include "support/scriptedprompter.h"
#include "system/exception.h"

namespace kvr {
namespace {

/// The lines of one entry as the history keeps them: the address column padded to 50.
QStringList Entry(const QString& name, const QString& nummer, const QString& format)
{
    // The right-hand column is 30 characters wide in all three lines: the number fills 14 after
    // its 16-character label, the total 18 after its 12. ExtractAuftragNr reads the number from
    // the second line, so a changed layout here would break it.
    return {name.leftJustified(50) + QStringLiteral("Auftragsdatum:      27.12.2026"),
            QStringLiteral("Lindenstraße 5").leftJustified(50) + QStringLiteral("Auftragsnummer: ") +
                nummer.rightJustified(14),
            QStringLiteral("A-1010 Wien").leftJustified(50) + QStringLiteral("Gesamtwert: ") +
                QStringLiteral("4,56").rightJustified(18),
            QString(),
            QStringLiteral("Händler"),
            QString(),
            format,
            QString(),
            QStringLiteral("---"),
            QString()};
}

/// A history.txt in `dir`: the newest entry first, an empty one between separators, a line that is no
/// text at all, and a last entry cut off before its separator.
QString WriteHistory(const QTemporaryDir& dir, const QStringList& nummern)
{
    // The entries follow the order of `nummern`, so a caller passes the newest number first.
    QStringList lines;
    for (const QString& nummer : nummern)
        lines << Entry(QStringLiteral("Jürgen Müßig"), nummer, QStringLiteral("Abzug 10x15 Glänzend"));
    // With the separator before it, this makes an entry of blank lines only, which must not show
    // up in the list.
    lines << QString() << QStringLiteral("---") << QString();
    QByteArray bytes = TCp1252TextFile::Encode(lines, QStringLiteral("history.txt"));
    // The length is given explicitly because the text contains a null byte, at which QByteArray
    // would otherwise stop.
    bytes += QByteArray("\x81\x8d\x00\xff garbage\r\n", 15);
    // The first eight of the ten lines leave out the separator and the blank line after it, as if
    // writing had been cut off.
    bytes += TCp1252TextFile::Encode(
        Entry(QStringLiteral("Abgeschnitten"), QStringLiteral("3"), QString()).mid(0, 8),
        QStringLiteral("history.txt"));
    const QString path = dir.filePath(QStringLiteral("history.txt"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed by its destructor on return, so its content is on disk before the caller
    // opens the path.
    file.write(bytes);
    return path;
}

TEST(AuftragHistory, ListsTheEntriesNewestFirstAndDropsTheUnfinishedOne)
{
    QTemporaryDir dir;
    TAuftragHistory history;
    history.Load(WriteHistory(dir, {QStringLiteral("1002"), QStringLiteral("1001")}));
    // Two numbers went in and two entries come out: the blank one and the cut-off one are dropped,
    // and the unreadable line does not stop the loading.
    ASSERT_EQ(history.Entries().size(), 2);
    EXPECT_TRUE(history.Entries()[0].startsWith(QStringLiteral("Jürgen Müßig")));
    EXPECT_EQ(TAuftragHistory::ExtractAuftragNr(history.Entries()[0]), QStringLiteral("1002"));
    EXPECT_EQ(TAuftragHistory::ExtractAuftragNr(history.Entries()[1]), QStringLiteral("1001"));
    // Six line breaks make seven lines: three for the address, the dealer, the format and the two
    // blank lines between them. The blank line before the separator is trimmed off.
    EXPECT_EQ(history.Entries()[1].count(QLatin1Char('\n')), 6);
    EXPECT_TRUE(history.Entries()[1].contains(QStringLiteral("Händler\n\nAbzug 10x15 Glänzend")));
    EXPECT_FALSE(history.Entries().join(QString()).contains(QStringLiteral("Abgeschnitten")));

    // A missing file is no error. Load replaces the earlier entries, so the list ends up empty and
    // does not keep the two from before.
    history.Load(dir.filePath(QStringLiteral("fehlt.txt")));
    EXPECT_TRUE(history.Entries().isEmpty());
}

TEST(AuftragHistory, OnlyANumberOfTheOrderServiceIsQueried)
{
    struct Case
    {
        const char* nummer;
        const char* fehler;
    };
    const char* disc = "Dieser Auftrag wurde lediglich auf einen Datenträger gespeichert und muss erst beim "
                       "gewünschten Händler abgegeben werden. Eine Statusabfrage ist nicht möglich.";
    // The number with twenty nines does not fit into 64 bits and counts as invalid, not as a large
    // order number. Numbers from 20060101000000 on look like a timestamp and belong to disc
    // orders; 20060100999999 is one less and is accepted.
    for (const Case& c :
         std::vector<Case>{{"", "Die AuftragNr konnte nicht ermittelt werden."},
                           {"12a", "Die AuftragNr 12a ist nicht gültig"},
                           {"99999999999999999999", "Die AuftragNr 99999999999999999999 ist nicht gültig"},
                           {"20060101000000", disc},
                           {"20261227100000", disc},
                           {"20060100999999", ""},
                           {"1001", ""}}) {
        EXPECT_EQ(TAuftragHistory::CheckAuftragNr(QString::fromLatin1(c.nummer)), QString::fromUtf8(c.fehler))
            << c.nummer;
    }
    // A second line that is too short and a missing second line both give an empty number.
    // CheckAuftragNr turns that into its first message, so the caller needs no separate test.
    EXPECT_EQ(TAuftragHistory::ExtractAuftragNr(QStringLiteral("Name\nzu kurz")), QString());
    EXPECT_EQ(TAuftragHistory::ExtractAuftragNr(QStringLiteral("nur eine Zeile")), QString());
}

TEST(AuftragHistory, EveryStatusHasItsMessage)
{
    using S = TAuftragServerStatus;
    // The two upload states share one text, and the text for Unbekannt is the only one without the
    // order number.
    const std::vector<std::pair<S, const char*>> cases{
        {S::Unbekannt, "Der Status des Auftrags ist nicht bekannt."},
        {S::Upload, "Der Auftrag 7 befindet sich im Upload."},
        {S::UploadLaeuft, "Der Auftrag 7 befindet sich im Upload."},
        {S::AmServer, "Der Auftrag 7 ist auf dem Server eingelangt."},
        {S::ImLabor, "Der Auftrag 7 befindet sich im Labor."},
        {S::Ausgeliefert, "Der Auftrag 7 wurde bereits ausgeliefert."},
        {S::Storniert, "Der Auftrag 7 wurde abgebrochen."},
        {S::NichtGefunden, "Der Auftrag 7 wurde nicht gefunden."},
    };
    for (const auto& [status, text] : cases)
        EXPECT_EQ(TAuftragHistory::StatusText(status, QStringLiteral("7")), QString::fromUtf8(text)) << text;
}

TEST(FrmAuftragHistory, ListsTheFileAndEmptiesItOnlyAfterYes)
{
    QTemporaryDir dir;
    const QString path =
        WriteHistory(dir, {QStringLiteral("1003"), QStringLiteral("1002"), QStringLiteral("1001")});
    TFrmAuftragHistory dialog(path);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Auftragsübersicht"));
    ASSERT_EQ(dialog.Grid().model()->rowCount(), 3);
    // The first entry is selected from the start, so a status query works without a click in the
    // list.
    EXPECT_EQ(dialog.Grid().currentIndex().row(), 0);
    // The entries are aligned with spaces up to column 50, so a proportional font would break
    // their columns.
    EXPECT_TRUE(dialog.Grid().font().fixedPitch());
    dialog.show();
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    // Saving an image does not create missing folders, so the path is made first.
    QDir().mkpath(screenshots);
    EXPECT_TRUE(dialog.grab().save(screenshots + QStringLiteral("history_window.png")));

    // The first click is answered with No and must leave both file and list. The second is
    // answered with Yes and removes the file itself, not just its content.
    test::ScriptedPrompter prompter({IPrompter::Answer::No, IPrompter::Answer::Yes});
    dialog.btnClearClick();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(dialog.Grid().model()->rowCount(), 3);
    dialog.btnClearClick();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(dialog.Grid().model()->rowCount(), 0);
    // The constructor repeats the question twice, once per click on an order list that had
    // entries.
    EXPECT_EQ(prompter.Texts(),
              QStringList(2, QStringLiteral("Wollen Sie die Auftragsdaten wirklich löschen?")));
    // Without an entry there is nothing to ask about.
    dialog.btnCheckStatusClick();
    EXPECT_FALSE(dialog.Busy());
}

class FrmAuftragHistoryLabTest : public test::AuftragSenderLabTest
{
protected:
    /// Runs the event loop until the status query of `dialog` has ended.
    static void WaitForStatus(TFrmAuftragHistory& dialog)
    {
        // Only a guard against a hanging query, never a measure of time.
        for (int i = 0; i < 5000 && dialog.Busy(); ++i) {
            // The result of the worker reaches the dialog through the event loop, so sleeping
            // alone would never end the query.
            QCoreApplication::processEvents();
            // 5000 turns of 10 ms bound the wait at roughly 50 seconds.
            QThread::msleep(10);
        }
    }

    QTemporaryDir m_dir;
};

TEST_F(FrmAuftragHistoryLabTest, AsksTheLabOnAWorkerAndShowsTheState)
{
    // The lab answers with codes: "3" becomes the text for an order in the lab, and "5" ends in
    // the message for an unknown status.
    m_lab.SetLab(QJsonObject{{"orderstatus", QJsonObject{{"1001", "3"}, {"1002", "5"}}}});
    // The list is newest first, so row 0 is the disc order, row 1 is 1002 and row 2 is 1001.
    TFrmAuftragHistory dialog(WriteHistory(
        m_dir, {QStringLiteral("20261227100000"), QStringLiteral("1002"), QStringLiteral("1001")}));
    test::ScriptedPrompter prompter;
    // The first entry was only kept on a disc: no request.
    EXPECT_THROW(dialog.btnCheckStatusClick(), SilentAbort);
    EXPECT_FALSE(dialog.Busy());
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].kind, IPrompter::Kind::Warning);
    EXPECT_TRUE(prompter.shown[0].text.endsWith(QStringLiteral("Eine Statusabfrage ist nicht möglich.")));

    dialog.Grid().setCurrentIndex(dialog.Grid().model()->index(2, 0));
    dialog.btnCheckStatusClick();
    // The click returns while the query is still running. Its result needs the event loop, which
    // has not turned since.
    EXPECT_TRUE(dialog.Busy());
    WaitForStatus(dialog);
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown[1].kind, IPrompter::Kind::Information);
    EXPECT_EQ(prompter.shown[1].text, QStringLiteral("Der Auftrag 1001 befindet sich im Labor."));

    dialog.Grid().setCurrentIndex(dialog.Grid().model()->index(1, 0));
    dialog.btnCheckStatusClick();
    WaitForStatus(dialog);
    ASSERT_EQ(prompter.shown.size(), 3);
    EXPECT_EQ(prompter.shown[2].kind, IPrompter::Kind::Warning);
    EXPECT_EQ(prompter.shown[2].text, QStringLiteral("Der Status des Auftrags ist nicht bekannt."));
    // Three clicks but two requests: the disc order was refused before anything was sent.
    EXPECT_EQ(m_lab.RequestsFor(QStringLiteral("order.status")).size(), 2);
}

TEST_F(FrmAuftragHistoryLabTest, ClosingTheWindowEndsAStalledQueryAndAFailureIsReported)
{
    std::vector<QString> errors;
    // A failed query ends in this handler and not in a prompt. The handler holds a reference to
    // the local list, so it is removed again before the test returns.
    SetExceptionHandler([&errors](const std::exception& e) { errors.push_back(ExceptionMessage(e)); });
    TFrmAuftragHistory dialog(WriteHistory(m_dir, {QStringLiteral("1001")}));
    test::ScriptedPrompter prompter;

    m_lab.SetFaults(QJsonObject{{"stall", QJsonObject{{"order.status", 120}}}});
    dialog.show();
    dialog.btnCheckStatusClick();
    // Twenty turns of at most 10 ms give the query time to start and the window a chance to handle
    // events.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The window still handles its events while the lab does not answer.
    EXPECT_TRUE(dialog.Busy());
    // Closing has to end the query itself: Busy is checked straight after, with no event loop turn
    // in between.
    dialog.reject();
    EXPECT_FALSE(dialog.Busy());
    // One more turn would deliver a late result of the ended query; neither a message nor an error
    // may come of it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(errors.empty());

    // The same dialog is used again after it was closed, and the answer now arrives but is no XML.
    m_lab.SetFaults(QJsonObject{{"notxml", QJsonArray{"order.status"}}});
    dialog.btnCheckStatusClick();
    WaitForStatus(dialog);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(prompter.shown.empty());
    SetExceptionHandler({});
}

} // namespace
} // namespace kvr
