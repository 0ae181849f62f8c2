#pragma once

// Archives an order as <folder>/<archivid>/<archivid>.zip.

#include <functional>

#include <QDateTime>
#include <QString>

namespace kvr {

class TAuftrag;

/// Makes the order archive: a new time-stamped folder below the target folder holding one ZIP with
/// auftrag.xml and, when asked, the image files of the order, all without folder names and encrypted
/// with the order-archive password. The order takes the archive id.
class TAuftragExporter
{
public:
    /// Fired as each file is started; FileNumber tells which.
    using ProgressEvent = std::function<void(TAuftragExporter& sender)>;
    using Clock = std::function<QDateTime()>;

    TAuftragExporter();

    /// Archives `auftrag` below `targetFolder`. Raises "Auftrag already has ArchivId %s" for an order
    /// that has one; every error reaches the caller with the context "TAuftragExporter.Execute". A
    /// failed archiving leaves the order without archive id.
    void Execute(TAuftrag& auftrag, const QString& targetFolder, bool withImages,
                 ProgressEvent progress = {});
    /// The current time as "yyyymmddhhnnss".
    QString NewArchivId() const;
    /// Packs `<folder>/<archivid>.zip` from the order's image files and the auftrag.xml in the temp
    /// folder; raises "Datei %s existiert bereits." when it exists.
    void ZipAuftrag(const TAuftrag& auftrag, const QString& folder, bool withImages);

    /// The number (1-based) of the file being added.
    int FileNumber() const { return m_fileNumber; }
    const QString& TargetFolder() const { return m_targetFolder; }
    /// The archive written by the last Execute.
    const QString& ArchivePath() const { return m_archivePath; }
    /// Replaces the clock of the archive ids (tests).
    void SetClock(Clock clock) { m_clock = std::move(clock); }

private:
    static QString TempXml();

    ProgressEvent m_progress;
    int m_fileNumber = 0;
    QString m_targetFolder;
    QString m_archivePath;
    QString m_tempXml;
    Clock m_clock;
};

} // namespace kvr
