/*
 * Turns a file name written in a skin into the absolute path of an existing file below the skin
 * folder, or into an empty string. Checks on the text come first and reject absolute names and
 * ".." segments; then the disk is searched, by the exact path and, failing that, segment by
 * segment ignoring case. The path found is tested once more against the folder, since links can
 * lead elsewhere.
 */
#include "gui/skinlayout/skinpath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "system/logfile.h"
#include "system/safepath.h"

namespace kvr {

namespace {

void WarnOutside(const QString& name, const QString& folder) noexcept
{
    try {
        TLogFile::Instance().Log(
            QStringLiteral("Skin file %1 lies outside the skin folder %2").arg(name, folder),
            TLogLevel::Warning);
    } catch (...) {
        // The file is refused either way; a failing log must not turn that into an error.
    }
}

bool IsAbsoluteName(const QString& normalized)
{
    // Expects "/" as separator, so a network name also starts with "/". The colon test catches
    // "C:/a.png" as well as the drive-relative "C:a.png".
    return normalized.startsWith(QLatin1Char('/')) ||
           (normalized.size() >= 2 && normalized.at(1) == QLatin1Char(':'));
}

// The entry of `folder` named `segment`, in the exact case when it exists, else ignoring case (the
// first in name order); empty when there is none.
QString FindEntry(const QDir& folder, const QString& segment)
{
    if (QFileInfo::exists(folder.filePath(segment)))
        return segment;
    // Hidden and system entries are listed too, so they can be matched; sorting by name keeps the
    // choice stable when several entries differ only in case.
    const QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(segment, Qt::CaseInsensitive) == 0)
            return entry;
    return QString();
}

} // namespace

QString TSkinPath::Resolve(const QString& skinFolder, const QString& name) noexcept
{
    try {
        const QString normalized = TSafePath::Normalized(name);
        if (normalized.trimmed().isEmpty() || skinFolder.isEmpty() || normalized.contains(QChar(0)))
            return QString();
        if (IsAbsoluteName(normalized)) {
            WarnOutside(name, skinFolder);
            return QString();
        }
        // Empty and "." segments are dropped: "img//./a.png" leaves "img" and "a.png".
        QStringList segments = normalized.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        segments.removeAll(QStringLiteral("."));
        // Any ".." is refused, even in "a/../b.png", which would stay inside the folder.
        if (segments.contains(QStringLiteral(".."))) {
            WarnOutside(name, skinFolder);
            return QString();
        }
        if (segments.isEmpty())
            return QString();

        const QString base = QDir::cleanPath(QFileInfo(skinFolder).absoluteFilePath());
        QString path = base + QLatin1Char('/') + segments.join(QLatin1Char('/'));
        // Slow path for names whose case differs from the disk: "Img/Back.PNG" becomes
        // "img/back.png" if those are the entries found. `folder` follows `path` down, so each
        // segment is looked up in the directory matched before it.
        if (!QFileInfo::exists(path)) {
            QDir folder(base);
            path = base;
            for (const QString& segment : segments) {
                const QString entry = FindEntry(folder, segment);
                if (entry.isEmpty())
                    return QString();
                path += QLatin1Char('/') + entry;
                folder.setPath(path);
            }
        }
        if (!QFileInfo(path).isFile())
            return QString();
        // The text checks cannot see links, so this needs the complete path of an existing file.
        if (!TSafePath::LiesBelow(path, base)) {
            WarnOutside(name, skinFolder);
            return QString();
        }
        return path;
    } catch (...) {
        // The function is noexcept, so an escaping exception would end the program; a failure
        // counts as "no such file".
        return QString();
    }
}

} // namespace kvr
