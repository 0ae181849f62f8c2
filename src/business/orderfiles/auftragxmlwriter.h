#pragma once

// Writes the order XML auftrag.xml.

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace kvr {

class TAuftrag;

/// Writes the complete order as auftrag.xml: header, customer and delivery address, payment data,
/// voucher and every article and image position (the extra disc files are not part of it).
class TAuftragXmlWriter
{
public:
    /// Replaces `path` with the order's document; the old file stays until the new one is complete.
    void WriteToFile(const TAuftrag& auftrag, const QString& path);
    /// The document WriteToFile writes, UTF-8 and indented.
    QByteArray Build(const TAuftrag& auftrag);

    void WriteKunde(QDomDocument& doc, QDomElement& root, const TAuftrag& auftrag);
    void WriteZahlungsArt(QDomDocument& doc, QDomElement& root, const TAuftrag& auftrag);
    void WriteGutschein(QDomDocument& doc, QDomElement& root, const TAuftrag& auftrag);
    void WritePositionen(QDomDocument& doc, QDomElement& root, const TAuftrag& auftrag);
};

} // namespace kvr
