/*
 * Judges names and paths by their text, so entries that do not exist yet can be checked before
 * they are created. LiesBelow is the exception: it asks the file system and resolves symbolic
 * links.
 */
#include "system/safepath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace kvr {

bool TSafePath::IsBareName(const QString& name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString TSafePath::Normalized(const QString& path)
{
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

bool TSafePath::IsRelativeInside(const QString& path)
{
    const QString normalized = Normalized(path);
    if (normalized.isEmpty() || normalized.startsWith(QLatin1Char('/')) || normalized.contains(QChar(0)))
        return false;
    // A colon in second place marks a drive, as in "C:file", which has no leading slash to give it
    // away.
    if (normalized.size() >= 2 && normalized.at(1) == QLatin1Char(':'))
        return false;
    // Empty parts are dropped, so "a//b/" counts as "a" and "b".
    const QStringList parts = normalized.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    for (const QString& part : parts)
        if (part == QStringLiteral(".") || part == QStringLiteral(".."))
            return false;
    return true;
}

bool TSafePath::LiesBelow(const QString& path, const QString& folder)
{
    const QString base = QFileInfo(folder).canonicalFilePath();
    const QString target = QFileInfo(path).canonicalFilePath();
    if (base.isEmpty() || target.isEmpty())
        return false;
    // The closing slash keeps /data/ab from counting as below /data/a; a root folder already ends
    // with one.
    return target == base ||
           target.startsWith(base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/'));
}

} // namespace kvr
