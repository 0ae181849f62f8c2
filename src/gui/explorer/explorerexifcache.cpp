/*
 * Remembers for each path the date a picture was taken, so that the file is read once. GetItem
 * answers from the map and, if asked to, calls ReadItem, which gets the text from the reader
 * function and has ParseExifDate turn it into a date. The reader can be passed in; the default
 * reads the EXIF tags of the file. Errors end in the log, and the item then has no date set.
 */
#include "gui/explorer/explorerexifcache.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "business/image/imagethumbnailer.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

// Throws for a missing or non-numeric part; ParseExifDate catches this and logs it.
int Part(const QStringList& parts, int index)
{
    if (index >= parts.size())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    bool ok = false;
    const int value = parts[index].toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(parts[index]));
    return value;
}

} // namespace

TExplorerExifCache::TExplorerExifCache() : TExplorerExifCache(&TExplorerExifCache::ReadDateTimeOriginal) {}

TExplorerExifCache::TExplorerExifCache(Reader reader) : m_reader(std::move(reader)) {}

TExplorerExifCache::~TExplorerExifCache() = default;

void TExplorerExifCache::Clear()
{
    m_items.clear();
}

const TExplorerExifCacheItem* TExplorerExifCache::GetItem(const QString& path, bool read)
{
    const auto it = m_items.constFind(path);
    if (it != m_items.constEnd())
        return it.value().get();
    // Null means that the path was not read yet, not that it has no date. The map holds the item,
    // so the pointer must not be used after Clear.
    return read ? &ReadItem(path) : nullptr;
}

const TExplorerExifCacheItem& TExplorerExifCache::ReadItem(const QString& path)
{
    auto item = std::make_shared<TExplorerExifCacheItem>();
    // Stored before reading, so that a failed read also leaves an item and GetItem does not try
    // the file again until Clear.
    m_items.insert(path, item);
    try {
        QString text;
        if (m_reader(path, text)) {
            QDateTime value;
            if (ParseExifDate(text, value))
                item->DateTimeOriginal = value;
        }
    } catch (const std::exception& e) {
        TLogFile::Instance().Log(ExceptionMessage(e), TLogLevel::Error);
    }
    return *item;
}

bool TExplorerExifCache::ParseExifDate(const QString& text, QDateTime& value)
{
    static const QRegularExpression separators(QStringLiteral("[: ]"));
    // "2023:05:17 14:30:05" gives the six parts 2023, 05, 17, 14, 30 and 05.
    const QStringList parts = text.split(separators, Qt::SkipEmptyParts);
    // Text that does not look like a date is turned down without a log entry. With three to five
    // parts it passes here, but Part throws for the missing time and a warning is logged.
    if (parts.size() < 3 || parts[0].size() != 4)
        return false;
    try {
        int fields[6];
        for (int i = 0; i < 6; ++i)
            fields[i] = Part(parts, i);
        const QDate date(fields[0], fields[1], fields[2]);
        const QTime time(fields[3], fields[4], fields[5]);
        // Catches numbers that form no date, such as 30 February.
        if (!date.isValid())
            throw Exception(QStringLiteral("Invalid argument to date encode"));
        if (!time.isValid())
            throw Exception(QStringLiteral("Invalid argument to time encode"));
        value = QDateTime(date, time);
        return true;
    } catch (const std::exception& e) {
        TLogFile::Instance().Log(
            QStringLiteral("Troubles parsing exif date field %1: %2").arg(text, ExceptionMessage(e)),
            TLogLevel::Warning);
        return false;
    }
}

bool TExplorerExifCache::ReadDateTimeOriginal(const QString& path, QString& dateTimeOriginal)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    QStringList tags;
    if (!TImageThumbnailer::ReadExifTags(file, tags))
        return false;
    // True is returned even if the text is empty; ParseExifDate then rejects it.
    dateTimeOriginal = TImageThumbnailer::TagValue(tags, QStringLiteral("$9003"));
    return true;
}

} // namespace kvr
