#pragma once

// Turning what a plugin answered into image positions of the order.

#include <cstdint>
#include <set>
#include <vector>

#include <QString>

#include "business/plugins/pluginposition.h"

namespace kvr {

class TArtikel;
class TArtikelKatalog;
class TAuftrag;

/// Checks a plugin's answer and builds its positions. The answer comes from code outside the program,
/// so every entry is checked before any position is handed on: a known article, a position id no
/// position of the order has yet, and image files that exist inside the plugin's work folder. The
/// first bad entry raises and nothing of the answer is returned.
class TPluginPositionFactory
{
public:
    /// One object of the list Run filled.
    struct TListEntry
    {
        QString articleText;
        double price = 0;
        std::int32_t count = 0;
        QString fileName;
        QString thumbnailFileName;
        std::int32_t positionId = 0;
        std::int32_t parentId = 0;
    };

    TPluginPositionFactory(const TArtikelKatalog& katalog, const TAuftrag& auftrag, QString workFolder);

    /// The positions of a Run2 answer: root/positionen/<any>, each with artikelnr, filename, anzahl and
    /// preis (decimal comma) and the optional bezeichnung, positionid, parentid (64-bit, the low 32 bits
    /// kept), artikelSeitePositionCnt and filenamethumbnail.
    std::vector<TPluginPosition> FromXml(const QString& xml) const;
    /// The positions of the objects Run returned; the article text holds the number in its first three
    /// characters and the title from the fifth on.
    std::vector<TPluginPosition> FromList(const std::vector<TListEntry>& entries) const;

    /// The text for an image file outside the work folder.
    static QString OutsideWorkFolderText(const QString& fileName);

private:
    void CheckPositionId(std::int32_t positionId) const;
    void CheckFile(const QString& fileName) const;
    void CheckCount(std::int32_t count) const;
    /// A new position of `artikel` for the file `fileName`, with the checksum of the file.
    std::unique_ptr<TAuftragPositionBild> NewPosition(const TArtikel& artikel, const QString& fileName,
                                                      std::int32_t count, double price) const;

    const TArtikelKatalog& m_katalog;
    QString m_workFolder;
    /// The position ids the order holds already.
    std::set<std::int32_t> m_orderIds;
};

} // namespace kvr
