#pragma once

// Packs files into a new encrypted ZIP.

#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>

namespace kvr {

/// Packs files from disk into a new ZIP whose entries are deflated and encrypted with the
/// traditional PKWARE method (readable by Info-ZIP "unzip -P"). The archive is written to a
/// temporary file beside the target and renamed over it when complete, so a failure never leaves a
/// half-written archive. Errors raise "Error zipping file %s: Code %d, Message %s".
class TZipPacker
{
public:
    /// Called as each file is started, with its place in the list (0-based).
    using FileStarted = std::function<void(int index)>;

    TZipPacker(QString archivePath, QByteArray password);

    /// Adds `sourcePath` as `entryName` ("/" separates folders inside the archive). A second entry of
    /// the same name is left out.
    void AddFile(const QString& entryName, const QString& sourcePath);
    /// Writes the archive; an existing file is replaced only when `replaceExisting`, else it raises
    /// "Datei %s existiert bereits.".
    void Write(bool replaceExisting, const FileStarted& started = {});

private:
    struct Entry
    {
        QString name;
        QString source;
    };

    [[noreturn]] void Fail(int code, const QString& message) const;

    QString m_archivePath;
    QByteArray m_password;
    std::vector<Entry> m_entries;
};

} // namespace kvr
