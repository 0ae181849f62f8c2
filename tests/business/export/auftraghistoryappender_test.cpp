// The history file: entry layout, newest first, Windows-1252 on disc and the move of an old history.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "business/catalogue/haendler.h"
#include "business/export/auftraghistoryappender.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "support/auftraghomefixture.h"
#include "support/settingsfixture.h"

namespace kvr {
namespace {

// Gives the tests an order with known content and an appender with fixed clock and folders, so
// that whole lines can be compared. The history is expected in m_home, while m_program plays the
// program folder, where an older history may lie.
class HistoryTest : public test::AuftragHomeTest
{
protected:
    void SetUp() override
    {
        AuftragHomeTest::SetUp();
        // A failed ASSERT in SetUp keeps GoogleTest from running the test body, so no test works
        // on folders that could not be created.
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(m_program.isValid());
        m_appender.SetHomeDir(m_home.path());
        m_appender.SetFolders(m_program.path(), m_program.path());
        // The fixed time shows up twice in the expectations: as the date 04.03.2026, and as
        // 20260304050607 when the order has no number.
        m_appender.SetClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
        auto haendler = std::make_shared<THaendler>();
        haendler->SetId(4711);
        haendler->SetName(QStringLiteral("Foto Müller"));
        haendler->SetName2(QStringLiteral("Inh. Jürgen Müller"));
        // Ninety characters are more than a dealer line takes, so the entry test can see the cut
        // at 77.
        haendler->SetStreet(QString(90, QLatin1Char('s')));
        haendler->SetZip(QStringLiteral("1010"));
        haendler->SetCity(QStringLiteral("Wien"));
        m_appender.SetHaendler(haendler);

        // The name has 54 characters, four more than the left column of 50 holds, so its end must
        // be cut off instead of pushing the right column.
        m_auftrag.Kunde().SetName(QStringLiteral("Erika Mustermann-Überlänge mit einem sehr langen Namen"));
        m_auftrag.Kunde().SetStrasse(QStringLiteral("Hauptstraße 1"));
        m_auftrag.Kunde().SetLand(QStringLiteral("D"));
        m_auftrag.Kunde().SetPlz(QStringLiteral("12345"));
        m_auftrag.Kunde().SetOrt(QStringLiteral("Köln"));
        // Three equal positions of 400 at 1.25 are expected as a single row: 3 x 400 = 1200
        // pieces, 1200 x 1.25 = 1500.
        for (int i = 0; i < 3; ++i) {
            auto bild = std::make_unique<TAuftragPositionBild>();
            bild->SetArtikelNr(QStringLiteral("100"));
            bild->SetBezeichnung(QStringLiteral("Abzug 10x15"));
            bild->SetAnzahl(400);
            bild->SetPreis(1.25);
            m_auftrag.Positionen().Add(std::move(bild));
        }
    }
    QString HistoryPath() const { return QDir(m_home.path()).filePath(QStringLiteral("history.txt")); }

    QTemporaryDir m_home;
    QTemporaryDir m_program;
    TAuftragHistoryAppender m_appender;
    TAuftrag m_auftrag;
};

TEST_F(HistoryTest, EntryHasItsFixedColumns)
{
    m_auftrag.SetId(QStringLiteral("123456"));
    const QStringList lines = m_appender.BuildEntry(m_auftrag);
    // Stops the test before the fixed indexes below could reach past the end of a list that is too
    // short.
    ASSERT_GE(lines.size(), 14);
    // The left column ends after 50 characters, in the middle of "Namen", and the label follows
    // without a gap. The right column is 30 wide: 14 for the label, 6 blanks and 10 for the date.
    EXPECT_EQ(
        lines[0],
        QStringLiteral("Erika Mustermann-Überlänge mit einem sehr langen NAuftragsdatum:      04.03.2026"));
    // Label and padded value again fill 30 characters, here 16 + 14, and in the total below 12 +
    // 18, so the right edges line up.
    EXPECT_EQ(lines[1], QStringLiteral("Hauptstraße 1").leftJustified(50) +
                            QStringLiteral("Auftragsnummer: ") + QStringLiteral("123456").rightJustified(14));
    EXPECT_EQ(lines[2], QStringLiteral("D-12345 Köln").leftJustified(50) + QStringLiteral("Gesamtwert: ") +
                            QStringLiteral("1.500,00").rightJustified(18));
    EXPECT_EQ(lines[3], QString());
    // With a six-digit number the right half of the dealer heading stays blank, but the padding to
    // 50 is still written.
    EXPECT_EQ(lines[4], QStringLiteral("Händler").leftJustified(50));
    EXPECT_EQ(lines[5], QStringLiteral("Foto Müller"));
    EXPECT_EQ(lines[6], QStringLiteral("Inh. Jürgen Müller"));
    EXPECT_EQ(lines[7], QString(77, QLatin1Char('s')));
    // The dealer's town is joined with hyphens throughout, unlike the customer's "D-12345 Köln".
    // The fixture sets no country on the dealer, yet the line starts with "A-".
    EXPECT_EQ(lines[8], QStringLiteral("A-1010-Wien"));
    EXPECT_EQ(lines[9], QString());
    EXPECT_EQ(lines[10],
              QStringLiteral("Format").leftJustified(48) + QStringLiteral("    Preis  Anzahl        Gesamt"));
    // The row's columns are 48, 9, 8 and 14 characters wide. Its sum has no thousands separator,
    // whereas the order total above reads 1.500,00.
    EXPECT_EQ(lines[11], QStringLiteral("Abzug 10x15").leftJustified(48) +
                             QStringLiteral("     1,25    1200       1500,00"));
    // The tail is counted from the end because the number of position rows may vary. It separates
    // an entry from the older one below it.
    EXPECT_EQ(lines.mid(lines.size() - 3), (QStringList{QString(), QStringLiteral("---"), QString()}));
}

TEST_F(HistoryTest, DeliveryAddressAndDiscOrderNumberShowUp)
{
    m_auftrag.SetLieferKundeActive(true);
    m_auftrag.LieferKunde().SetName(QStringLiteral("Max Muster"));
    m_auftrag.LieferKunde().SetStrasse(QStringLiteral("Weg 2"));
    m_auftrag.LieferKunde().SetLand(QStringLiteral("A"));
    m_auftrag.LieferKunde().SetPlz(QStringLiteral("1010"));
    m_auftrag.LieferKunde().SetOrt(QStringLiteral("Wien"));
    m_auftrag.SetId(QStringLiteral("20070315123456"));
    const QStringList lines = m_appender.BuildEntry(m_auftrag);
    // The delivery block adds four lines and a blank one, which moves the dealer heading from
    // index 4 to index 9.
    EXPECT_EQ(lines.mid(3, 6), (QStringList{QString(), QStringLiteral("Lieferung an"),
                                            QStringLiteral("Max Muster").leftJustified(50),
                                            QStringLiteral("Weg 2").leftJustified(50),
                                            QStringLiteral("A-1010 Wien").leftJustified(50), QString()}));
    EXPECT_EQ(lines[9], QStringLiteral("Händler").leftJustified(50) + QStringLiteral("Datenträger Auftrag"));

    // Without a number the time takes its place, and counts as a disc order.
    m_auftrag.SetId(QString());
    const QStringList timed = m_appender.BuildEntry(m_auftrag);
    // The time stamp has 14 digits and fills the number field exactly, so no padding stands
    // between label and value.
    EXPECT_TRUE(timed[1].endsWith(QStringLiteral("Auftragsnummer: ") + QStringLiteral("20260304050607")));
    EXPECT_TRUE(timed[9].endsWith(QStringLiteral("Datenträger Auftrag")));
}

TEST_F(HistoryTest, NumbersAndAmountsAreFormatted)
{
    EXPECT_FALSE(TAuftragHistoryAppender::IsDatentraegerNummer(QStringLiteral("123456")));
    // The limit itself does not count as a disc number; the next higher value does.
    EXPECT_FALSE(TAuftragHistoryAppender::IsDatentraegerNummer(QStringLiteral("20060101000000")));
    EXPECT_TRUE(TAuftragHistoryAppender::IsDatentraegerNummer(QStringLiteral("20060101000001")));
    EXPECT_FALSE(TAuftragHistoryAppender::IsDatentraegerNummer(QStringLiteral("2007-03-15")));
    // Twenty nines do not fit into 64 bits. Such a number must be turned down and not wrap round
    // to some value above the limit.
    EXPECT_FALSE(TAuftragHistoryAppender::IsDatentraegerNummer(QStringLiteral("99999999999999999999")));

    // One amount with its two spellings: gesamt groups the thousands, preis does not.
    struct Case
    {
        double value;
        const char* gesamt;
        const char* preis;
    };
    // 999.995 is rounded before the digits are grouped, so the carry to 1000 has to bring its own
    // separator. The negative amounts check that the sign stays in front and does not disturb the
    // grouping.
    for (const Case& c : std::vector<Case>{{0, "0,00", "0,00"},
                                           {999.995, "1.000,00", "1000,00"},
                                           {1234567.891, "1.234.567,89", "1234567,89"},
                                           {-5.5, "-5,50", "-5,50"},
                                           {-1234.5, "-1.234,50", "-1234,50"}}) {
        EXPECT_EQ(TAuftragHistoryAppender::FormatGesamtwert(TBetrag::FromDouble(c.value)),
                  QString::fromUtf8(c.gesamt));
        EXPECT_EQ(TAuftragHistoryAppender::FormatPreis(TBetrag::FromDouble(c.value)),
                  QString::fromUtf8(c.preis));
    }
}

TEST_F(HistoryTest, NewestEntryGoesOnTopInWindows1252)
{
    m_auftrag.SetId(QStringLiteral("111"));
    m_appender.Append(m_auftrag);
    const QByteArray first = test::ReadAll(HistoryPath());
    m_auftrag.SetId(QStringLiteral("222"));
    m_appender.Append(m_auftrag);
    const QByteArray both = test::ReadAll(HistoryPath());
    // The older bytes must reappear unchanged at the end, which shows that the new entry is put in
    // front and the rest is not encoded again.
    EXPECT_TRUE(both.endsWith(first));
    // In Windows-1252 the ä is the single byte E4; UTF-8 would give C3 A4. The escape ends before
    // the n, as that is no hex digit.
    EXPECT_TRUE(both.contains("H\xE4ndler"));
    EXPECT_TRUE(both.contains("\r\n---\r\n\r\n"));

    // An outside decoder checks the encoding, so a mistake shared by the program's own reading and
    // writing could not hide.
    const test::ProcessResult iconv =
        test::RunProgram("iconv", {"-f", "WINDOWS-1252", "-t", "UTF-8", HistoryPath()});
    ASSERT_EQ(iconv.exitCode, 0);
    const QString text = QString::fromUtf8(iconv.out);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("222")));
    EXPECT_GT(text.indexOf(QStringLiteral("  111\r\n")), text.indexOf(QStringLiteral("  222\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Hauptstraße 1")));
    EXPECT_EQ(text.count(QStringLiteral("Händler")), 2);
    // No temporary file stays beside it.
    EXPECT_EQ(QDir(m_home.path()).entryList(QDir::Files), QStringList{QStringLiteral("history.txt")});
}

TEST_F(HistoryTest, OldHistoryOfTheProgramFolderMovesHome)
{
    const QString old = QDir(m_program.path()).filePath(QStringLiteral("history.txt"));
    ASSERT_TRUE(test::WriteAll(old, "alt\r\n"));
    m_auftrag.SetId(QStringLiteral("333"));
    m_appender.Append(m_auftrag);
    EXPECT_FALSE(QFile::exists(old));
    // The old text follows directly after the closing lines of the new entry, and its own bytes
    // are kept.
    EXPECT_TRUE(test::ReadAll(HistoryPath()).endsWith("---\r\n\r\nalt\r\n"));
}

TEST_F(HistoryTest, HistoryOutsideTheProgramFolderOrAtHomeIsKept)
{
    QTemporaryDir elsewhere;
    const QString foreign = QDir(elsewhere.path()).filePath(QStringLiteral("history.txt"));
    ASSERT_TRUE(test::WriteAll(foreign, "fremd\r\n"));
    // Only the first folder differs from the fixture's setting. It holds a history but is not the
    // program folder, so the file there must be left alone.
    m_appender.SetFolders(elsewhere.path(), m_program.path());
    m_appender.Append(m_auftrag);
    EXPECT_EQ(test::ReadAll(foreign), QByteArray("fremd\r\n"));

    // The home folder is the program folder: the history stays where it is and keeps growing.
    m_appender.SetHomeDir(m_program.path());
    m_appender.SetFolders(m_program.path(), m_program.path());
    const QString home = QDir(m_program.path()).filePath(QStringLiteral("history.txt"));
    ASSERT_TRUE(test::WriteAll(home, "alt\r\n"));
    m_appender.Append(m_auftrag);
    // Source and target are the same file here. A move that deleted the source afterwards would
    // lose both the old text and the new entry.
    EXPECT_TRUE(test::ReadAll(home).endsWith("alt\r\n"));
    EXPECT_TRUE(test::ReadAll(home).startsWith("Erika"));
}

} // namespace
} // namespace kvr
