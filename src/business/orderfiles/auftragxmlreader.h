#pragma once

// Reads the order XML auftrag.xml.

#include <memory>

#include <QByteArray>
#include <QDomElement>
#include <QString>

namespace kvr {

class TArtikelKatalog;
class TAuftrag;

/// Reads auftrag.xml into an order the caller has just created: header, addresses, payment data,
/// voucher and the positions, which are appended. Product lines are taken from the catalogue. The
/// file names of image positions must be bare names; the image positions' folder is left to the
/// caller.
class TAuftragXmlReader
{
public:
    /// Reads with the catalogue repository's catalogue.
    TAuftragXmlReader();
    /// Reads with a fixed catalogue.
    explicit TAuftragXmlReader(std::shared_ptr<const TArtikelKatalog> katalog);
    ~TAuftragXmlReader();

    /// Raises when the file cannot be read, is no XML, or its root element is not "auftrag" (any
    /// case): "Unexpected file format".
    void ReadFromFile(TAuftrag& auftrag, const QString& path);
    /// The same for a document in memory; `fileLabel` names it in errors.
    void ReadFromBytes(TAuftrag& auftrag, const QByteArray& bytes, const QString& fileLabel);

    void ReadKunde(const QDomElement& root, TAuftrag& auftrag);
    void ReadZahlungsArt(const QDomElement& root, TAuftrag& auftrag);
    void ReadGutschein(const QDomElement& root, TAuftrag& auftrag);
    void ReadPositionen(const QDomElement& root, TAuftrag& auftrag);

private:
    const TArtikelKatalog& Katalog();

    std::shared_ptr<const TArtikelKatalog> m_katalog;
};

} // namespace kvr
