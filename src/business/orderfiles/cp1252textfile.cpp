/*
 * Turns lists of lines into Windows-1252 bytes and back. Write runs Encode and then WriteBytes;
 * Read loads the whole file and hands it to Decode. No state is kept between calls. Encoding
 * carries on past characters outside the code, while decoding stops with an exception at the first
 * bad line end.
 */
#include "business/orderfiles/cp1252textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "system/cp1252.h"
#include "system/exception.h"
#include "system/filetools.h"
#include "system/logfile.h"

namespace kvr {

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// Pads to at least four hexadecimal digits: 0x3B1 gives U+03B1, 0x1F600 gives U+1F600, and an
// empty string gives U+0000.
QString CodePointText(const QString& character)
{
    const QList<uint> cps = character.toUcs4();
    const uint cp = cps.isEmpty() ? 0 : cps.first();
    return QStringLiteral("U+") + QStringLiteral("%1").arg(cp, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QByteArray TCp1252TextFile::Encode(const QStringList& lines, const QString& fileLabel)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const TCp1252::EncodeResult encoded = TCp1252::Encode(lines.at(i));
        bytes += encoded.bytes;
        bytes += kCrLf;
        // As UCS-4 a surrogate pair is one code point, so it gives one warning and not two.
        const QList<uint> replaced = encoded.replaced.toUcs4();
        for (const uint cp : replaced) {
            const QString character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
            TLogFile::Instance().Log(
                QStringLiteral(
                    "%1, line %2: character '%3' (%4) has no Windows-1252 code and was written as '?'")
                    .arg(fileLabel)
                    .arg(i + 1)
                    .arg(character, CodePointText(character)),
                TLogLevel::Warning);
        }
    }
    return bytes;
}

void TCp1252TextFile::Write(const QString& path, const QStringList& lines)
{
    WriteBytes(path, Encode(lines, QFileInfo(path).fileName()));
}

void TCp1252TextFile::WriteBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // The steps stop at the first failure, so commit is reached only when WriteAll reported
    // success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !TFileTools::WriteAll(file, bytes) ||
        !file.commit()) {
        const QString error = file.errorString();
        file.cancelWriting();
        throw Exception(QStringLiteral("Error writing file %1: %2").arg(path, error));
    }
}

QStringList TCp1252TextFile::Decode(const QByteArray& bytes, const QString& fileLabel)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', start);
        // In "A\r\n\r\n" the line feeds are at 2 and 4: the first pass takes one byte and moves
        // start to 3, the second yields an empty line. Testing lf == start first keeps lf - 1
        // inside the current line.
        if (lf < 0 || lf == start || bytes.at(lf - 1) != '\r')
            throw Exception(
                QStringLiteral("Line %1 of %2 does not end with CR LF").arg(lines.size() + 1).arg(fileLabel));
        const QByteArray line = bytes.mid(start, lf - 1 - start);
        // A CR inside the line is refused too, so "A\rB\r\n" raises.
        if (line.contains('\r'))
            throw Exception(
                QStringLiteral("Line %1 of %2 does not end with CR LF").arg(lines.size() + 1).arg(fileLabel));
        lines.append(TCp1252::Decode(line));
        start = lf + 1;
    }
    return lines;
}

QStringList TCp1252TextFile::Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Error reading file %1: %2").arg(path, file.errorString()));
    return Decode(file.readAll(), QFileInfo(path).fileName());
}

} // namespace kvr
