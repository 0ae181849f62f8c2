#pragma once

// The user's choices for exporting orders into a folder.

#include <QDomElement>
#include <QString>

namespace kvr {

/// Which folder an order export goes to.
enum class TDirectoryExportDirectorySelection
{
    dsOrderData = 0,
    dsUserDefined = 1,
    dsAutomatic = 2,
};

/// The directoryexport element of user.xml.
class TDirectoryExportUserSettings
{
public:
    void ReadXml(const QDomElement& directoryExport);
    void WriteXml(QDomElement& directoryExport) const;

    QString Directory;
    bool ImageUploadOptimization = true;
    bool Encryption = true;
    TDirectoryExportDirectorySelection DirectorySelection = TDirectoryExportDirectorySelection::dsUserDefined;

    /// "orderdata", "userdefined", "automatic" ignoring case; another text raises
    /// "Unsupported value %s in enum DirectorySelection".
    static TDirectoryExportDirectorySelection SelectionFromText(const QString& text);
    /// Raises "Unknown value %s for enum DirectorySelection" for a value outside the three.
    static QString SelectionToText(TDirectoryExportDirectorySelection selection);
};

} // namespace kvr
