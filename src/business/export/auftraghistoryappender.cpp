/*
 * Adds a plain-text record of an order to the top of the history file in the home folder.
 * BuildEntry lays out the customer, the dealer and the price rows in fixed-width columns, using
 * the catalogue and dealer picked up in the constructor. Append encodes that text and writes it in
 * front of the existing bytes. Finding the file's path also moves a history left in the program
 * folder, so it has to happen before the old content is read.
 */
#include "business/export/auftraghistoryappender.h"

#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "business/catalogue/artikelrepository.h"
#include "business/catalogue/haendler.h"
#include "business/catalogue/haendlerrepository.h"
#include "business/order/auftrag.h"
#include "business/orderfiles/cp1252textfile.h"
#include "business/pricing/auftragstatistik.h"
#include "business/pricing/preiskatalog.h"
#include "settings/application/applicationsettings.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/filetools.h"
#include "system/fixedformat.h"

namespace kvr {

namespace {

const QString HistoryName = QStringLiteral("history.txt");
constexpr int AdressBreite = 50;
constexpr int HaendlerBreite = 77;

QString PadCut(const QString& text, int width)
{
    // The last argument cuts longer text, so whatever follows always starts at the same column.
    return text.leftJustified(width, QLatin1Char(' '), true);
}

QString Anschrift(const TKunde& kunde)
{
    return kunde.Land() + QLatin1Char('-') + kunde.Plz() + QLatin1Char(' ') + kunde.Ort();
}

/// Whole cents of `betrag` as "<integer part>" and "<two decimals>", with the sign apart.
struct Cents
{
    bool negative;
    QString integer;
    QString decimals;
};

Cents SplitCents(TBetrag betrag)
{
    // Rounded first, because the integer division alone would just cut. For -12.34 this gives
    // -1234 cents, then "12", "34" and the negative flag. The sign is kept apart because -0.05 has
    // the integer part 0, which could not carry it.
    const std::int64_t cents = betrag.RoundedToCents().Millionths() / 10000;
    const std::int64_t magnitude = std::llabs(cents);
    return {cents < 0, QString::number(magnitude / 100),
            QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'))};
}

} // namespace

TAuftragHistoryAppender::TAuftragHistoryAppender()
    : m_homeDir(TApplicationSettings::HomeDir()), m_currentDir(QDir::currentPath()),
      m_programDir(TApplicationSettings::GetAppDir()), m_clock([] { return QDateTime::currentDateTime(); })
{
    m_katalog = TArtikelRepository::Instance().CurrentKatalog();
    // Without settings, a chosen dealer or a match in the dealer list, m_haendler stays null and
    // BuildEntry falls back to a default dealer.
    if (TApplicationSettings::HasInstance()) {
        if (const auto id = TApplicationSettings::Instance().UserSettings().HaendlerId())
            m_haendler = THaendlerRepository::Instance().FindHaendler(*id);
    }
}

TAuftragHistoryAppender::~TAuftragHistoryAppender() = default;

void TAuftragHistoryAppender::SetFolders(const QString& currentDir, const QString& programDir)
{
    m_currentDir = currentDir;
    m_programDir = programDir;
}

bool TAuftragHistoryAppender::IsDatentraegerNummer(const QString& number)
{
    bool ok = false;
    const qlonglong value = number.trimmed().toLongLong(&ok);
    // The whole trimmed text must be a number above the limit: "20240315103000" qualifies, while
    // "345" and an empty text do not. The time stamps BuildEntry generates have this form.
    return ok && value > 20060101000000LL;
}

QString TAuftragHistoryAppender::FormatPreis(TBetrag betrag)
{
    const Cents cents = SplitCents(betrag);
    return (cents.negative ? QStringLiteral("-") : QString()) + cents.integer +
           TFixedFormat::DecimalSeparator + cents.decimals;
}

QString TAuftragHistoryAppender::FormatGesamtwert(TBetrag betrag)
{
    const Cents cents = SplitCents(betrag);
    QString grouped;
    const qsizetype length = cents.integer.size();
    for (qsizetype i = 0; i < length; ++i) {
        // A separator goes in wherever a multiple of three digits remains: "1234567" gets one
        // before the 2 and one before the 5. The test for i > 0 keeps "123" from starting with
        // one.
        if (i > 0 && (length - i) % 3 == 0)
            grouped += TFixedFormat::ThousandSeparator;
        grouped += cents.integer.at(i);
    }
    return (cents.negative ? QStringLiteral("-") : QString()) + grouped + TFixedFormat::DecimalSeparator +
           cents.decimals;
}

QStringList TAuftragHistoryAppender::BuildEntry(const TAuftrag& auftrag) const
{
    const TPreisKatalog katalog(m_katalog);
    const TAuftragStatistik statistik(auftrag, false, true, std::nullopt, katalog);
    // Read once, so that the order date and a number generated from the time agree.
    const QDateTime now = m_clock();
    const QString nummer =
        auftrag.Id().isEmpty() ? now.toString(QStringLiteral("yyyyMMddHHmmss")) : auftrag.Id();

    QStringList lines;
    const TKunde& kunde = auftrag.Kunde();
    lines << PadCut(kunde.Name(), AdressBreite) + QStringLiteral("Auftragsdatum:      ") +
                 TFixedFormat::DateToText(now.date());
    // The right-hand part is 30 characters wide here (16 + 14) and in the total's line (12 + 18),
    // so both end at column 80 unless a value is longer than its field.
    lines << PadCut(kunde.Strasse(), AdressBreite) + QStringLiteral("Auftragsnummer: ") +
                 nummer.rightJustified(14);
    lines << PadCut(Anschrift(kunde), AdressBreite) + QStringLiteral("Gesamtwert: ") +
                 FormatGesamtwert(statistik.TotalBetrag()).rightJustified(18);
    if (auftrag.LieferKundeActive()) {
        const TKunde& liefer = auftrag.LieferKunde();
        lines << QString() << QStringLiteral("Lieferung an") << PadCut(liefer.Name(), AdressBreite)
              << PadCut(liefer.Strasse(), AdressBreite) << PadCut(Anschrift(liefer), AdressBreite);
    }
    lines << QString();
    lines << QStringLiteral("Händler").leftJustified(AdressBreite) +
                 (IsDatentraegerNummer(nummer) ? QStringLiteral("Datenträger Auftrag") : QString());
    // A default dealer stands in when none was found, so the block keeps its four lines.
    const THaendler haendler = m_haendler ? *m_haendler : THaendler();
    lines
        << haendler.Name().left(HaendlerBreite) << haendler.Name2().left(HaendlerBreite)
        << haendler.Street().left(HaendlerBreite)
        << (QStringLiteral("A-") + haendler.Zip() + QLatin1Char('-') + haendler.City()).left(HaendlerBreite);
    lines << QString();
    lines << QStringLiteral("Format").leftJustified(48) + QStringLiteral("Preis").rightJustified(9) +
                 QStringLiteral("Anzahl").rightJustified(8) + QStringLiteral("Gesamt").rightJustified(14);
    for (const TAuftragStatistikRow& row : statistik.Rows()) {
        // Padded but not cut: an article name longer than 48 characters pushes the columns of its
        // row to the right.
        QString line = row.artikel.leftJustified(48);
        // A row without a quantity shows just its total; the 17 blanks replace the price (9) and
        // quantity (8) columns.
        if (row.anzahl != 0)
            line += FormatPreis(row.preis).rightJustified(9) + QString::number(row.anzahl).rightJustified(8);
        else
            line += QString(17, QLatin1Char(' '));
        lines << line + FormatPreis(row.preisGesamt).rightJustified(14);
    }
    lines << QString() << QStringLiteral("---") << QString();
    return lines;
}

void TAuftragHistoryAppender::Append(const TAuftrag& auftrag)
{
    // Built before the file is touched, so an error in the calculation leaves the history as it
    // was.
    const QStringList entry = BuildEntry(auftrag);
    const QString path = HistoryFilename();
    QByteArray old;
    if (QFileInfo::exists(path)) {
        QFile file(path);
        // An existing file that cannot be opened must stop here; going on with empty old content
        // would overwrite all earlier entries.
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Error reading file %1: %2").arg(path, file.errorString()));
        old = file.readAll();
    }
    // The older entries stay byte for byte as they are.
    TCp1252TextFile::WriteBytes(path, TCp1252TextFile::Encode(entry, HistoryName) + old);
}

QString TAuftragHistoryAppender::HistoryFilename()
{
    return Guarded(ClassName() + QStringLiteral(".HistoryFilename"), [this] {
        const QString path = QDir(m_homeDir).filePath(HistoryName);
        // Done before the path is returned, so that Append already finds a moved history and keeps
        // its entries.
        MoveToUserHome(path);
        return path;
    });
}

void TAuftragHistoryAppender::MoveToUserHome(const QString& target)
{
    Guarded(ClassName() + QStringLiteral(".MoveToUserHome"), [this, &target] {
        // Only the program's own folder can hold an old history; elsewhere the file is not ours.
        if (QDir::cleanPath(QDir(m_currentDir).absolutePath()) !=
            QDir::cleanPath(QDir(m_programDir).absolutePath()))
            return;
        const QString source = QDir(m_currentDir).filePath(HistoryName);
        if (!QFileInfo(source).isFile())
            return;
        const QFileInfo targetInfo(target);
        // When home and program folder are the same, source and target are one file, and the
        // remove below would delete the only history. Canonical paths also reveal this through
        // symbolic links.
        if (targetInfo.exists() && targetInfo.canonicalFilePath() == QFileInfo(source).canonicalFilePath())
            return;
        QDir().mkpath(targetInfo.absolutePath());
        TFileTools::CopyFile(source, target, false);
        // Removed only after the copy has returned without an error. QFile::remove reports failure
        // by its result alone, hence the explicit throw.
        if (!QFile::remove(source))
            throw Exception(QStringLiteral("Could not delete %1").arg(source));
    });
}

} // namespace kvr
