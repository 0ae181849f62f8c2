/*
 * Tests write access to a folder by creating test.dat in it, through a built-in or an injected
 * writer, and then deleting it. A refused write and an exception take the same path, which ends in
 * a logged warning and a false result.
 */
#include "settings/application/applicationtempfolderchecker.h"

#include <QFile>
#include <QFileInfo>

#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

bool WriteFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size() &&
           file.flush();
}

} // namespace

TApplicationTempFolderChecker::TApplicationTempFolderChecker() : m_writer(WriteFile) {}

TApplicationTempFolderChecker::TApplicationTempFolderChecker(FileWriter writer)
    : m_writer(writer ? std::move(writer) : FileWriter(WriteFile))
{
}

bool TApplicationTempFolderChecker::Execute(const QString& folder)
{
    QString file;
    bool written = false;
    try {
        file = (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')) +
               QStringLiteral("test.dat");
        // The writer's result alone is not trusted: the file must also exist afterwards. The throw
        // goes straight to the catch below.
        if (!m_writer(file, QByteArrayLiteral("x\n")) || !QFileInfo(file).isFile())
            throw Exception(QStringLiteral("filenotfound"));
        written = true;
    } catch (...) {
        try {
            TLogFile::Instance().Log(
                QStringLiteral("FolderChecker: Testfile could not be created in folder ") + folder,
                TLogLevel::Warning);
        } catch (...) {
            // The check never raises, not even when the log cannot be written.
        }
    }
    // Runs after a failure too, so a partly written file is removed.
    if (!file.isEmpty() && QFileInfo(file).isFile())
        QFile::remove(file);
    return written;
}

} // namespace kvr
