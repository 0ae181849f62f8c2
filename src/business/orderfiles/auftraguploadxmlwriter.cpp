/*
 * Builds the file list as a DOM tree and turns it into pure ASCII bytes. Execute calls Build and
 * lets TCp1252TextFile write the result; the bytes pass through AsciiXml last, after the DOM has
 * done its own escaping of markup characters.
 */
#include "business/orderfiles/auftraguploadxmlwriter.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QList>

#include "business/orderfiles/cp1252textfile.h"
#include "system/exception.h"
#include "system/xmltools.h"

namespace kvr {

namespace {

constexpr int kIndent = 2;

/// `text` with every character beyond ASCII as a numeric character reference. Only text content
/// holds such characters: every element name of the document is ASCII.
QByteArray AsciiXml(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Going by code point, not by UTF-16 unit, keeps surrogate pairs together: code point 252
    // gives one reference with the number 252, and U+1F600 gives a single 128512 where its two
    // halves would give two invalid references.
    const QList<uint> codePoints = text.toUcs4();
    for (const uint cp : codePoints) {
        if (cp < 0x80)
            bytes.append(static_cast<char>(cp));
        else
            bytes.append("&#" + QByteArray::number(cp) + ';');
    }
    return bytes;
}

} // namespace

QByteArray TAuftragUploadXmlWriter::Build(const TAuftragUploadPositionList& uploads)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(QStringLiteral("uploaddata"));
    doc.appendChild(root);
    for (const auto& upload : uploads) {
        QDomElement position = doc.createElement(QStringLiteral("position"));
        root.appendChild(position);
        TXmlTools::AppendTextChild(position, QStringLiteral("uploadFilename"), upload->UploadName());
        QDomElement names = doc.createElement(QStringLiteral("orderFilenames"));
        position.appendChild(names);
        // Only the last path part is written, so temp/a.jpg becomes a.jpg; TAuftragUploadXmlReader
        // refuses names with a folder.
        for (const auto& bild : upload->Positionen())
            TXmlTools::AppendTextChild(names, QStringLiteral("filename"),
                                       QFileInfo(bild->Filename()).fileName());
    }
    return AsciiXml(doc.toString(kIndent));
}

void TAuftragUploadXmlWriter::Execute(const TAuftragUploadPositionList& uploads, const QString& path)
{
    Guarded(QStringLiteral("TAuftragUploadXmlWriter.Execute"),
            [&] { TCp1252TextFile::WriteBytes(path, Build(uploads)); });
}

} // namespace kvr
