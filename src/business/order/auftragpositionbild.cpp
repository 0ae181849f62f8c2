/*
 * Fills image positions from other entries or from a catalogue article, and fingerprints their
 * files. Assign layers the image fields over the base copy, and Clone builds on it. CalcChecksum
 * reads the file that folder and name currently point to, so both must be set before it; changing
 * them later leaves the stored checksum as it was.
 */
#include "business/order/auftragpositionbild.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUuid>

#include "business/catalogue/artikel.h"
#include "system/exception.h"

namespace kvr {

TAuftragPositionBild::TAuftragPositionBild() : m_guid(NewGuid()) {}

void TAuftragPositionBild::Assign(const TAuftragItem& other)
{
    // Runs before the cast, so a plain article position as source still updates number, texts,
    // prices and quantity while the image fields stay.
    TAuftragPosition::Assign(other);
    const auto* source = dynamic_cast<const TAuftragPositionBild*>(&other);
    if (!source || source == this)
        return;
    m_filename = source->m_filename;
    m_directory = source->m_directory;
    m_filenameOriginal = source->m_filenameOriginal;
    m_fileState = source->m_fileState;
    m_adobeRgb = source->m_adobeRgb;
    // Only the pointers are copied: both positions then refer to the same surface objects, which
    // must outlive them.
    m_oberflaeche = source->m_oberflaeche;
    m_oberflaechesupported = source->m_oberflaechesupported;
    m_breite = source->m_breite;
    m_hoehe = source->m_hoehe;
    m_produktlinie.Assign(source->m_produktlinie);
    m_checksum = source->m_checksum;
    m_auspraegungCodes = source->m_auspraegungCodes;
    m_positionid = source->m_positionid;
    m_parentid = source->m_parentid;
    m_artikelSeitePositionCnt = source->m_artikelSeitePositionCnt;
    m_systemposition = source->m_systemposition;
    m_preisaktion = source->m_preisaktion;
}

std::unique_ptr<TAuftragItem> TAuftragPositionBild::Clone() const
{
    // The constructor has already made the new GUID, and Assign leaves it alone.
    auto copy = std::make_unique<TAuftragPositionBild>();
    copy->Assign(*this);
    return copy;
}

void TAuftragPositionBild::AssignArtikel(const TArtikel& artikel)
{
    SetArtikelNr(artikel.Number());
    SetBezeichnung(artikel.Name());
    SetDsc(artikel.Dsc());
    SetPreis(artikel.Preis());
    SetPreisBasis(artikel.Preis());
    m_produktlinie.Assign(artikel.Category());
    // Keeps the address of the article's surface, not a copy, so that surface must outlive this
    // position or its next reassignment.
    m_oberflaechesupported = &artikel.Oberflaeche();
    m_breite = artikel.Width();
    m_hoehe = artikel.Height();
    m_systemposition = artikel.System();
}

QString TAuftragPositionBild::GetFullFileName() const
{
    return JoinFileName(m_directory, m_filename);
}

void TAuftragPositionBild::CalcChecksum()
{
    const QString path = GetFullFileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        throw Exception(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    // Reached only after a complete read, so a failure above leaves the previous checksum in
    // place.
    m_checksum = QString::fromLatin1(hash.result().toHex().toUpper());
}

QString TAuftragPositionBild::NewGuid()
{
    // 36 characters of hexadecimal digits and hyphens plus two braces make the 38.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

} // namespace kvr
