#pragma once

// Reads the file list filedata.xml.

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kvr {

/// One transferred file of a finished order: its upload name and the working file names of the
/// image positions it carries.
class TAuftragUploadFilename
{
public:
    const QString& UploadFilename() const { return m_uploadFilename; }
    void SetUploadFilename(const QString& name) { m_uploadFilename = name; }
    const QStringList& OrderFilenames() const { return m_orderFilenames; }
    QStringList& OrderFilenames() { return m_orderFilenames; }

private:
    QString m_uploadFilename;
    QStringList m_orderFilenames;
};

/// Reads the file list of a finished order. Every name must be a bare file name: one with a folder,
/// "." or ".." is refused, so that a foreign file list never points outside the order's folders.
class TAuftragUploadXmlReader
{
public:
    /// Fills the list from the file at `path`; raises when it cannot be read or parsed.
    void LoadFromFile(const QString& path);
    /// Fills the list from the document `bytes`; `fileLabel` names it in errors.
    void LoadFromBytes(const QByteArray& bytes, const QString& fileLabel);

    const std::vector<TAuftragUploadFilename>& Items() const { return m_items; }

private:
    std::vector<TAuftragUploadFilename> m_items;
};

} // namespace kvr
