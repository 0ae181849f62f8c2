#pragma once

// The parts of a support request.

#include <QString>
#include <QStringList>

#include "platform/net/httpform.h"

namespace kvr {

/// Fills the multipart form of one support request: the four fields, then (with the logs) the
/// listings of the program and home folders, a copy of today's log and the other log files, then the
/// attachments. The listings and the log copy it made are deleted with it.
class TSupportMessageBuilder
{
public:
    TSupportMessageBuilder();
    ~TSupportMessageBuilder();
    TSupportMessageBuilder(const TSupportMessageBuilder&) = delete;
    TSupportMessageBuilder& operator=(const TSupportMessageBuilder&) = delete;

    void AddAttachment(const QString& path);
    /// Leaves out the attachments that went another way.
    void RemoveAttachments(const QStringList& paths);
    const QStringList& Attachments() const { return m_attachments; }

    /// Fills Form(); raises "TSupportMessageBuilder.Execute" around a failure.
    void Execute();
    const THttpForm& Form() const { return m_form; }
    /// Today's log copy ("<log>.send.log"), once made.
    const QString& LogCopy() const { return m_logCopy; }

    /// The folders listed; by default the program folder and the home folder.
    void SetFolders(const QString& programFolder, const QString& homeFolder);

    QString Name;
    QString Email;
    QString Title;
    QString Description;
    bool IncludeLogs = true;

private:
    void AddDirectoryDump(const QString& folder, const QString& partName);
    void AddLogFiles();

    THttpForm m_form;
    QStringList m_attachments;
    QStringList m_tempFiles;
    QString m_logCopy;
    QString m_programFolder;
    QString m_homeFolder;
};

} // namespace kvr
