/*
 * Indexes the files below a folder by base name and answers lookups from that index without
 * touching the disk. The constructors only store the folder, so ScanDetailFiles has to run before
 * a lookup can find a page, and again when the files change.
 */
#include "gui/explorer/artikeldetailsexplorer.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "settings/application/applicationsettings.h"

namespace kvr {

TArtikelDetailsExplorer::TArtikelDetailsExplorer()
    : TArtikelDetailsExplorer(TApplicationSettings::GetArtikelDir())
{
}

TArtikelDetailsExplorer::TArtikelDetailsExplorer(QString folder) : m_folder(std::move(folder)) {}

void TArtikelDetailsExplorer::ScanDetailFiles()
{
    // Cleared before the folder check, so that pages of an earlier scan do not outlive the folder.
    m_pages.clear();
    if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
        return;
    const QDir base(m_folder);
    QStringList relative;
    QDirIterator files(m_folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext())
        relative << base.relativeFilePath(files.next());
    // A fixed order, so that "the first file" of a number is the same on every disk.
    relative.sort(Qt::CaseInsensitive);
    for (const QString& name : relative) {
        // Only the last suffix is cut: "12.34.html" is filed under "12.34".
        const QString key = QFileInfo(name).completeBaseName().toLower();
        if (!m_pages.contains(key))
            m_pages.insert(key, QDir::cleanPath(m_folder + QLatin1Char('/') + name));
    }
}

bool TArtikelDetailsExplorer::HasDetails(const QString& number) const
{
    return m_pages.contains(number.toLower());
}

QString TArtikelDetailsExplorer::GetDetailsFileName(const QString& number) const
{
    return m_pages.value(number.toLower());
}

} // namespace kvr
