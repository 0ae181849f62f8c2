#pragma once

// The index of the article detail pages in the program folder.

#include <QHash>
#include <QString>

namespace kvr {

/// Finds, below the program's "artikel" folder, the detail page of each article: any file whose base
/// name is the article number; the first file found for a number wins. Numbers are looked up
/// ignoring letter case.
class TArtikelDetailsExplorer
{
public:
    /// Looks in the program's artikel folder.
    TArtikelDetailsExplorer();
    explicit TArtikelDetailsExplorer(QString folder);

    /// Reads the folder anew; a missing folder leaves the index empty.
    void ScanDetailFiles();
    bool HasDetails(const QString& number) const;
    /// The page's path; empty when the article has none.
    QString GetDetailsFileName(const QString& number) const;
    int Count() const { return static_cast<int>(m_pages.size()); }

private:
    QString m_folder;
    QHash<QString, QString> m_pages;
};

} // namespace kvr
