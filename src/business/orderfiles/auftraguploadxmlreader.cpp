/*
 * Turns a file list document into upload entries. LoadFromFile reads the bytes and hands them,
 * with the file name as label, to LoadFromBytes, which walks the root's child elements and passes
 * every name through CheckedName before storing it.
 */
#include "business/orderfiles/auftraguploadxmlreader.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include "system/exception.h"
#include "system/safepath.h"
#include "system/xmltools.h"

namespace kvr {

namespace {

QString CheckedName(const QString& name, const QString& fileLabel)
{
    if (!TSafePath::IsBareName(name))
        throw Exception(QStringLiteral("Invalid file name '%1' in %2").arg(name, fileLabel));
    return name;
}

} // namespace

void TAuftragUploadXmlReader::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Error reading file %1: %2").arg(path, file.errorString()));
    LoadFromBytes(file.readAll(), QFileInfo(path).fileName());
}

void TAuftragUploadXmlReader::LoadFromBytes(const QByteArray& bytes, const QString& fileLabel)
{
    m_items.clear();
    const QDomDocument doc = TXmlTools::ParseDocument(bytes, fileLabel);
    // Entries are collected in a local list and moved over at the end. As m_items was cleared
    // first, a parse error or a refused name leaves it empty, not half filled or stale.
    std::vector<TAuftragUploadFilename> items;
    // Tag names are not compared: each child element of the root counts as one entry.
    for (QDomElement position = doc.documentElement().firstChildElement(); !position.isNull();
         position = position.nextSiblingElement()) {
        TAuftragUploadFilename item;
        item.SetUploadFilename(
            CheckedName(position.firstChildElement(QStringLiteral("uploadFilename")).text(), fileLabel));
        const QDomElement names = position.firstChildElement(QStringLiteral("orderFilenames"));
        for (QDomElement name = names.firstChildElement(); !name.isNull(); name = name.nextSiblingElement())
            item.OrderFilenames().append(CheckedName(name.text(), fileLabel));
        items.push_back(std::move(item));
    }
    m_items = std::move(items);
}

} // namespace kvr
