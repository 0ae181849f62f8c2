/*
 * Puts together the multipart form of a support request and removes the files it made for it.
 * Execute starts from an empty form and adds the text fields, then the folder listings and logs if
 * IncludeLogs is set, and last the attachments, so fields and attachments must be set before it.
 * The destructor deletes the listings and the log copy, so the builder should live until the form
 * has been sent.
 */
#include "business/support/supportmessagebuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "business/support/directorydumper.h"
#include "settings/application/applicationsettings.h"
#include "system/cp1252.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

const QString kClassName = QStringLiteral("TSupportMessageBuilder");

// Only the last suffix is replaced and the folder stays the same: "a.b.log" becomes
// "a.b.send.log".
QString SendCopyName(const QString& logFile)
{
    const QFileInfo info(logFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".send.log"));
}

} // namespace

TSupportMessageBuilder::TSupportMessageBuilder()
    : m_programFolder(TApplicationSettings::GetAppDir()), m_homeFolder(TApplicationSettings::HomeDir())
{
}

TSupportMessageBuilder::~TSupportMessageBuilder()
{
    for (const QString& path : m_tempFiles)
        QFile::remove(path);
    if (!m_logCopy.isEmpty())
        QFile::remove(m_logCopy);
}

void TSupportMessageBuilder::SetFolders(const QString& programFolder, const QString& homeFolder)
{
    m_programFolder = programFolder;
    m_homeFolder = homeFolder;
}

void TSupportMessageBuilder::AddAttachment(const QString& path)
{
    m_attachments << path;
}

void TSupportMessageBuilder::RemoveAttachments(const QStringList& paths)
{
    // Paths are compared as strings, and a path that was added twice is dropped twice.
    for (const QString& path : paths)
        m_attachments.removeAll(path);
}

void TSupportMessageBuilder::Execute()
{
    try {
        // The lab reads the fields as Windows-1252, as it reads every value the program sends.
        m_form = THttpForm();
        m_form.AddField(QStringLiteral("name"), TCp1252::ToBytes(Name));
        m_form.AddField(QStringLiteral("email"), TCp1252::ToBytes(Email));
        m_form.AddField(QStringLiteral("title"), TCp1252::ToBytes(Title));
        m_form.AddField(QStringLiteral("description"), TCp1252::ToBytes(Description));
        if (IncludeLogs) {
            AddDirectoryDump(m_programFolder, QStringLiteral("dirdumpapp"));
            AddDirectoryDump(m_homeFolder, QStringLiteral("dirdumpuser"));
            AddLogFiles();
        }
        for (int i = 0; i < m_attachments.size(); ++i)
            m_form.AddFile(QStringLiteral("attachment%1").arg(i), m_attachments[i]);
    } catch (...) {
        RethrowWrapped(kClassName + QStringLiteral(".Execute"));
    }
}

void TSupportMessageBuilder::AddDirectoryDump(const QString& folder, const QString& partName)
{
    // A listing that fails is reported through DumpException and left out; the request goes on
    // without it, unlike a failed log copy.
    try {
        TDirectoryDumper dumper;
        dumper.Execute(folder);
        // Noted before the file joins the form, so that the destructor deletes it even if AddFile
        // raises.
        m_tempFiles << dumper.FileName();
        m_form.AddFile(partName, dumper.FileName());
    } catch (const std::exception& e) {
        TApplicationSettings::DumpException(QStringLiteral("Error in %1 AddDirectoryDump").arg(kClassName),
                                            e);
    }
}

void TSupportMessageBuilder::AddLogFiles()
{
    const QString today = TLogFile::Instance().GetLogFileName();
    const QString copy = SendCopyName(today);
    // QFile::copy does not overwrite, so a copy left from an earlier request would make it fail.
    QFile::remove(copy);
    if (!QFile::copy(today, copy))
        throw Exception(QStringLiteral("Cannot copy %1 to %2").arg(today, copy));
    // Set only after the copy succeeded, so the destructor and LogCopy() refer to a file that was
    // made here.
    m_logCopy = copy;
    m_form.AddFile(QStringLiteral("log"), copy);

    const QFileInfo todayInfo(today);
    const QFileInfoList files =
        todayInfo.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // Counts only the files that are sent, so the part names have no gaps: with a.log, today's
    // t.log, t.send.log and z.log, a.log becomes "log1" and z.log "log2".
    int n = 0;
    for (const QFileInfo& info : files) {
        // Today's log already went as the copy, and the copy itself lies in the same folder.
        if (info.fileName() == todayInfo.fileName() || info.fileName() == QFileInfo(copy).fileName())
            continue;
        m_form.AddFile(QStringLiteral("log%1").arg(++n), info.absoluteFilePath());
    }
}

} // namespace kvr
