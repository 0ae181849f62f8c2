#pragma once

// A listing of a folder for the lab's support.

#include <QString>
#include <QStringList>

namespace kvr {

/// Lists a folder with all its sub-folders, one block per folder in the manner of a "dir /s" listing,
/// into a file of the temp folder. Symbolic links are listed, never followed.
class TDirectoryDumper
{
public:
    /// Writes the listing of `folder` to "dirdump_hhmmsszzz.log" in the temp folder; raises
    /// "TDirectoryDumper.Execute @DebugFortchritt n" around a failure.
    void Execute(const QString& folder);

    const QStringList& Lines() const { return m_lines; }
    /// The listing file; the caller deletes it.
    const QString& FileName() const { return m_fileName; }

    /// The listing's lines for `folder`.
    static QStringList ListFolder(const QString& folder);

private:
    QStringList m_lines;
    QString m_fileName;
};

} // namespace kvr
