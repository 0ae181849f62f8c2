#pragma once

// A zip whose one entry declares another uncompressed size than it unpacks to.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zip.h>

namespace kvr::test {

/// Writes `data` deflated as the only entry `name` of the zip at `path`, then sets the uncompressed
/// size in its local header and in the central directory to `declared`: what a crafted archive (a zip
/// bomb, for one) looks like to a reader. False when the zip could not be made.
inline bool WriteLiarZip(const QString& path, const QString& name, const QByteArray& data, quint32 declared)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    zip_source_t* source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
    const QByteArray entry = name.toUtf8();
    const zip_int64_t index =
        source ? zip_file_add(archive, entry.constData(), source, ZIP_FL_OVERWRITE) : -1;
    if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) != 0 ||
        zip_close(archive) != 0) {
        if (index < 0 && source)
            zip_source_free(source);
        zip_discard(archive);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    auto put = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((declared >> (8 * i)) & 0xff);
    };
    const qsizetype local = bytes.indexOf(QByteArray("PK\x03\x04", 4));
    const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    if (local < 0 || central < 0)
        return false;
    put(local + 22);
    put(central + 24);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

} // namespace kvr::test
