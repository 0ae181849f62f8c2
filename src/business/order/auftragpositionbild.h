#pragma once

// An image position of an order.

#include <cstdint>
#include <memory>

#include <QString>

#include "business/catalogue/oberflaeche.h"
#include "business/catalogue/produktlinie.h"
#include "business/order/auftragposition.h"

namespace kvr {

class TArtikel;

/// Where the image file of a position lies.
enum class TAuftragPositionFileState : std::int32_t
{
    /// Still where the customer chose it.
    fsExternal = 0,
    /// A copy in the working folder, or in the order's folder after a restore.
    fsCopied = 1,
    /// Made by the program in the working folder (a crop, an index print).
    fsCreated = 2,
};

/// One image file printed as one article: the file, surface, size, product line, checksum and
/// options, and the links that make a composed product a parent followed by its page positions.
class TAuftragPositionBild : public TAuftragPosition
{
public:
    /// A new position with a fresh GUID, no surface, an empty product line and everything else empty.
    TAuftragPositionBild();

    const QString& Filename() const { return m_filename; }
    void SetFilename(const QString& name) { m_filename = name; }
    /// Folder of the image file.
    const QString& Directory() const { return m_directory; }
    void SetDirectory(const QString& folder) { m_directory = folder; }
    /// Full path of the file the customer chose.
    const QString& FilenameOriginal() const { return m_filenameOriginal; }
    void SetFilenameOriginal(const QString& path) { m_filenameOriginal = path; }
    TAuftragPositionFileState FileState() const { return m_fileState; }
    void SetFileState(TAuftragPositionFileState state) { m_fileState = state; }
    /// The file carries an Adobe RGB profile; it becomes sRGB when it is copied.
    bool AdobeRgb() const { return m_adobeRgb; }
    void SetAdobeRgb(bool adobeRgb) { m_adobeRgb = adobeRgb; }

    /// Surface chosen for this position.
    const TOberflaeche& Oberflaeche() const { return *m_oberflaeche; }
    void SetOberflaeche(const TOberflaeche& surface) { m_oberflaeche = &surface; }
    /// Surface of the article.
    const TOberflaeche& OberflaecheSupported() const { return *m_oberflaechesupported; }
    void SetOberflaecheSupported(const TOberflaeche& surface) { m_oberflaechesupported = &surface; }

    /// Product size in centimetres, from the article.
    std::int32_t Breite() const { return m_breite; }
    void SetBreite(std::int32_t breite) { m_breite = breite; }
    std::int32_t Hoehe() const { return m_hoehe; }
    void SetHoehe(std::int32_t hoehe) { m_hoehe = hoehe; }

    /// The position's own copy of the article's product line.
    const TProduktLinie& ProduktLinie() const { return m_produktlinie; }
    void SetProduktLinie(const TProduktLinie& line) { m_produktlinie.Assign(line); }

    /// MD5 of the file, 32 upper-case hexadecimal digits; identical files share it.
    const QString& Checksum() const { return m_checksum; }
    void SetChecksum(const QString& checksum) { m_checksum = checksum; }
    /// Chosen option values as blank-separated codes.
    const QString& AuspraegungCodes() const { return m_auspraegungCodes; }
    void SetAuspraegungCodes(const QString& codes) { m_auspraegungCodes = codes; }

    /// Non-zero on a parent that owns page positions.
    std::int32_t PositionId() const { return m_positionid; }
    void SetPositionId(std::int32_t id) { m_positionid = id; }
    /// On a page position the parent's position id; 0 otherwise.
    std::int32_t ParentId() const { return m_parentid; }
    void SetParentId(std::int32_t id) { m_parentid = id; }
    /// On a parent the number of its pages; 0 otherwise.
    std::int32_t ArtikelSeitePositionCnt() const { return m_artikelSeitePositionCnt; }
    void SetArtikelSeitePositionCnt(std::int32_t count) { m_artikelSeitePositionCnt = count; }
    /// Position of a system article, or a page of a composed parent; it never shares an upload file.
    bool SystemPosition() const { return m_systemposition; }
    void SetSystemPosition(bool system) { m_systemposition = system; }
    /// A promotion applies to the position (set by the price check).
    bool PreisAktion() const { return m_preisaktion; }
    void SetPreisAktion(bool aktion) { m_preisaktion = aktion; }

    /// The position's identity in the cart preview: a GUID of 38 characters with braces, made at
    /// creation and never copied.
    const QString& Guid() const { return m_guid; }

    /// The base copy, then, from another image position, every image field except the GUID.
    void Assign(const TAuftragItem& other) override;
    /// A new image position (with a GUID of its own) assigned from this one.
    std::unique_ptr<TAuftragItem> Clone() const override;

    /// Takes number, name, description text, price (as both prices), product line, surface, size
    /// and the system flag from `artikel`. Chosen surface, quantity, text and option codes stay.
    void AssignArtikel(const TArtikel& artikel);

    /// The folder, with a separator added when it lacks one, followed by the file name.
    QString GetFullFileName() const;
    /// Stores the MD5 of the file as the checksum; raises when the file cannot be read.
    void CalcChecksum();

    bool HasFormat() const { return m_breite >= 1 && m_hoehe >= 1; }
    bool HasParent() const { return m_parentid != 0; }

    /// A new GUID in its upper-case 38-character text form with braces.
    static QString NewGuid();

private:
    QString m_filename;
    QString m_directory;
    QString m_filenameOriginal;
    TAuftragPositionFileState m_fileState = TAuftragPositionFileState::fsExternal;
    bool m_adobeRgb = false;
    const TOberflaeche* m_oberflaeche = &TOberflaeche::Keine();
    const TOberflaeche* m_oberflaechesupported = &TOberflaeche::Keine();
    std::int32_t m_breite = 0;
    std::int32_t m_hoehe = 0;
    TProduktLinie m_produktlinie;
    QString m_checksum;
    QString m_auspraegungCodes;
    std::int32_t m_positionid = 0;
    std::int32_t m_parentid = 0;
    std::int32_t m_artikelSeitePositionCnt = 0;
    bool m_systemposition = false;
    bool m_preisaktion = false;
    QString m_guid;
};

} // namespace kvr
