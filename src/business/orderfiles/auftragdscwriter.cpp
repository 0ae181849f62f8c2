/*
 * Builds the text lines of an order description and stores them as a plain file or as an entry of
 * an encrypted archive. Execute has BuildLines collect the lines in a member list: the header from
 * the derived edition class, one line per image position, then the voucher and adjustment lines.
 * The order being written is held by pointer just for that time, so the protected writing methods
 * depend on BuildLines having set it. Which edition class is created is decided by a factory that
 * has to be installed before CreateEditionWriter is called.
 */
#include "business/orderfiles/auftragdscwriter.h"

#include <cmath>
#include <mutex>
#include <utility>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "business/catalogue/artikelrepository.h"
#include "business/order/auftrag.h"
#include "business/orderfiles/auftragdsclines.h"
#include "business/orderfiles/cp1252textfile.h"
#include "settings/core/installationconfig.h"
#include "settings/core/settingsarchive.h"
#include "system/exception.h"

namespace kvr {

namespace {

/// The class name of a position for error texts.
QString PositionClassName(const TAuftragPosition& position)
{
    QString name = DemangledTypeName(typeid(position));
    // Cuts the qualifier off: in `kvr::TAuftragPosition` the last colon is at 4, so the name
    // starts at 5.
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    return colon >= 0 ? name.mid(colon + 1) : name;
}

// Guards `g_factory`, which is both replaced and copied under this lock.
std::mutex g_factoryMutex;
TAuftragDscWriter::EditionFactory g_factory;

// Only the last suffix is replaced: `a.b.dsc` becomes `a.b.zip` in the same folder.
QString ZipPathFor(const QString& path)
{
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".zip"));
}

} // namespace

void TAuftragDscWriter::SetEditionFactory(EditionFactory factory)
{
    const std::lock_guard lock(g_factoryMutex);
    g_factory = std::move(factory);
}

std::unique_ptr<TAuftragDscWriter> TAuftragDscWriter::CreateEditionWriter()
{
    // The factory is copied under the lock and called after its release. Called inside, a factory
    // that itself touches SetEditionFactory would block on the non-recursive mutex.
    EditionFactory factory;
    {
        const std::lock_guard lock(g_factoryMutex);
        factory = g_factory;
    }
    if (!factory)
        throw Exception(QStringLiteral("TAuftragDscWriter.CreateEditionWriter: no edition writer installed"));
    return factory();
}

TAuftragDscWriter::TAuftragDscWriter(TAuftragDscKontext kontext) : m_kontext(std::move(kontext)) {}

TAuftragDscWriter::~TAuftragDscWriter() = default;

void TAuftragDscWriter::Execute(const TAuftrag& auftrag, bool zip, const QString& path,
                                const TAuftragUploadPositionList& uploads, const PositionList& bilder,
                                const QString& auftragNr)
{
    // All lines are built and encoded before any file is touched, so an order that can't be
    // described leaves an existing description as it was.
    const QByteArray bytes =
        TCp1252TextFile::Encode(BuildLines(auftrag, uploads, bilder, auftragNr), QFileInfo(path).fileName());
    if (!zip) {
        TCp1252TextFile::WriteBytes(path, bytes);
        return;
    }
    // The text goes straight into the archive, and an earlier text file goes in any case, so no
    // readable copy is left beside the archive.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw Exception(QStringLiteral("Error deleting file %1").arg(path));
    // The entry keeps the name of the text file, for instance `auftrag.dsc` inside `auftrag.zip`.
    TSettingsArchive::WriteEntry(ZipPathFor(path), QFileInfo(path).fileName(), bytes,
                                 TInstallationConfig::Instance().DescriptionPassword(),
                                 QDateTime::currentDateTime(), TSettingsArchive::WriteMode::NewArchive);
}

QStringList TAuftragDscWriter::BuildLines(const TAuftrag& auftrag, const TAuftragUploadPositionList& uploads,
                                          const PositionList& bilder, const QString& auftragNr)
{
    // Points at the caller's order without owning it, so both ways out of this method must reset
    // it.
    m_auftrag = &auftrag;
    m_auftragNr = auftragNr.isEmpty() ? TAuftragDscLines::DefaultAuftragNr() : auftragNr;
    m_lines.clear();
    try {
        WriteHeader();
        // The lines follow the order of `bilder`, which the caller chooses; the image positions of
        // the order itself are not consulted here.
        for (const auto& bild : bilder)
            WriteBildPosition(*bild, uploads);
        WriteGutschein();
        WriteWertbon();
    } catch (...) {
        // A failure drops the lines collected so far, so the writer can be used again.
        m_auftrag = nullptr;
        m_lines.clear();
        throw;
    }
    m_auftrag = nullptr;
    // Hands the lines over and leaves the member empty.
    return std::exchange(m_lines, QStringList());
}

void TAuftragDscWriter::WriteBildPosition(const TAuftragPositionBild& position,
                                          const TAuftragUploadPositionList& uploads)
{
    // The four values are inserted by one arg() call, so a percent sign with a digit in a
    // description is left as it is.
    Guarded(QStringLiteral("%1.WriteBildPosition: Auftragposition class %2, ArtikelNr %3, Bezeichnung %4")
                .arg(ClassName(), PositionClassName(position), position.ArtikelNr(), position.Bezeichnung()),
            [&] {
                const TAuftragUploadPosition* upload = nullptr;
                for (const auto& candidate : uploads) {
                    if (candidate->Contains(&position)) {
                        upload = candidate.get();
                        break;
                    }
                }
                // Each image line has to name an upload file, so a position without one stops the
                // whole description.
                if (!upload)
                    throw Exception(QStringLiteral("AuftragPosition was not assigned to UploadPosition"));
                // The folder of the original file is dropped; an empty original name stays empty,
                // and BildLine then leaves that field out.
                WriteLine(TAuftragDscLines::BildLine(
                    position.Anzahl(), position.ArtikelNr(),
                    TAuftragDscLines::Bezeichnung(position.Dsc(), position.Bezeichnung(),
                                                  position.AuspraegungCodes()),
                    m_kontext.currency, position.Preis(), upload->UploadName(),
                    QFileInfo(position.FilenameOriginal()).fileName()));
            });
}

void TAuftragDscWriter::WritePosition(const TAuftragPosition& position)
{
    WriteZusatzPosition(position, QString());
}

void TAuftragDscWriter::WriteZusatzPosition(const TAuftragPosition& position, const QString& artikelnr)
{
    WriteLine(TAuftragDscLines::ZusatzLine(position.Anzahl(),
                                           artikelnr.isEmpty() ? position.ArtikelNr() : artikelnr,
                                           position.Text(), m_kontext.currency, position.Preis()));
}

// The voucher is no position of the order, so a temporary one with count 1 carries its value. It
// goes out under the Wertbon article number, the same one WriteWertbon uses, so an order with both
// gets two such lines.
void TAuftragDscWriter::WriteGutschein()
{
    if (!Auftrag().HasGutschein())
        return;
    TAuftragPosition line;
    line.SetAnzahl(1);
    line.SetText(QStringLiteral("abz.Wertbon"));
    line.SetPreis(Auftrag().Gutschein().Wert());
    WriteZusatzPosition(line, TArtikelRepository::GetWertbonArtikelNr());
}

void TAuftragDscWriter::WriteWertbon()
{
    const auto wertbon = Auftrag().FindPosition(TArtikelRepository::GetWertbonArtikelNr());
    if (!wertbon)
        return;
    // Text and price are changed on a copy, because the order must keep its own values.
    TAuftragPosition copy;
    copy.Assign(*wertbon);
    // The printed price has no sign; the text alone tells the direction. A price of 3.00 is
    // written as `zzgl.Freitext` 3.00, one of -5.00 as `abz.Wertbon` 5.00. Zero takes the second
    // branch.
    if (copy.Preis() > 0) {
        copy.SetText(QStringLiteral("zzgl.Freitext"));
    } else {
        copy.SetText(QStringLiteral("abz.Wertbon"));
        copy.SetPreis(std::fabs(copy.Preis()));
    }
    WritePosition(copy);
}

} // namespace kvr
