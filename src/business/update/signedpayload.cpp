/*
 * Puts user-facing messages and file handling around TInstallerSignature. Verify works on bytes
 * and repeats the size and marker tests to tell the causes of a failure apart; VerifyFile applies
 * it to a file and either replaces the content with the payload or deletes the file.
 */
#include "business/update/signedpayload.h"

#include <QFile>
#include <QSaveFile>

#include "business/update/installersignature.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

QByteArray TSignedPayload::Verify(const QByteArray& body, const QByteArray& publicKey)
{
    if (publicKey.size() != 32)
        throw Exception(QStringLiteral("Für diese Installation ist kein Schlüssel des Labors eingerichtet. "
                                       "Heruntergeladene Programme werden nicht gestartet."));
    // The "<=" also refuses a body of exactly 72 bytes, which holds signature and marker but no
    // program.
    if (body.size() <= SignatureSize + Marker().size() || !body.endsWith(Marker()))
        throw Exception(QStringLiteral("Das heruntergeladene Programm trägt keine Signatur des Labors und "
                                       "wird nicht gestartet."));
    const std::optional<QByteArray> payload = TInstallerSignature::Verify(body, publicKey);
    if (!payload)
        throw Exception(QStringLiteral("Die Signatur des heruntergeladenen Programms ist ungültig. Das "
                                       "Programm wird nicht gestartet."));
    return *payload;
}

void TSignedPayload::VerifyFile(const QString& path, const QByteArray& publicKey)
{
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
        // The bytes written below are the very ones verified here; the file is not read a second
        // time.
        const QByteArray payload = Verify(file.readAll(), publicKey);
        file.close();
        // QSaveFile writes to a temporary file and replaces the path on commit, so a failed write
        // leaves no half-written program there.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(payload) != payload.size() || !out.commit())
            throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(path, out.errorString()));
        if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            throw Exception(QStringLiteral("Cannot make \"%1\" executable").arg(path));
    } catch (const std::exception& e) {
        // Covers failures after verification too, such as a failed write or permission change, so
        // no file is left that the caller could start.
        QFile::remove(path);
        TLogFile::Instance().Log(
            QStringLiteral("Removed unverified download %1: %2").arg(path, ExceptionMessage(e)),
            TLogLevel::Error);
        // Rethrows the original exception with its type and text intact.
        throw;
    }
}

} // namespace kvr
