#pragma once

// Copies the order's outside image files into the temp folder.

#include <atomic>
#include <functional>
#include <vector>

#include <QString>

namespace kvr {

class TAuftrag;
class TAuftragFilenameNummernkreis;
class TImageColorspaceConversion;

/// A file the import could not take over.
struct TAuftragPositionFileImportError
{
    enum Code
    {
        SourceMissing = 1,
        CopyFailed = 2,
    };

    int code = SourceMissing;
    /// The full path of the customer's file.
    QString fileName;
    /// The system's reason of a failed copy; empty for a missing file.
    QString reason;
};

/// Gives every image position that still points at the customer's file a copy of its own in the temp
/// folder, named "<next file number>-<file name>", and takes over the disc files the same way. The
/// customer's files are only read. A file that cannot be copied is recorded with the system's reason
/// and its position keeps pointing at the customer's file, so that nothing is lost.
class TAuftragPositionFileImporter
{
public:
    using ProgressEvent = std::function<void(TAuftragPositionFileImporter& sender)>;

    /// `tempFolder` receives the copies (created with its parents when missing).
    explicit TAuftragPositionFileImporter(QString tempFolder);

    /// The conversion for Adobe RGB images, used only when `active` (the user's conversion is on);
    /// not owned. Without it every file is copied unchanged.
    void SetColorspaceConversion(const TImageColorspaceConversion* conversion, bool active);
    void SetOnProgress(ProgressEvent event) { m_onProgress = std::move(event); }
    /// Checked before each file and while copying (not owned, may be null): a cancel raises the silent
    /// abort "Import aborted"; the files copied before it stay imported, the one being copied is dropped.
    void SetCancel(const std::atomic_bool* cancel) { m_cancel = cancel; }
    /// Runs each change of a position where the order lives, when the import runs on a worker thread;
    /// without it changes are made at once.
    void SetApply(std::function<void(const std::function<void()>& change)> apply)
    {
        m_apply = std::move(apply);
    }

    /// Copies the pending image files, then the disc files not yet copied.
    void Import(TAuftrag& auftrag, TAuftragFilenameNummernkreis& counter);
    /// Converts `source` into `target`; a failing conversion is logged and the file copied unchanged.
    void CopyAndChangeColorspace(const QString& source, const QString& target) const;
    /// The image positions whose file is still the customer's.
    static int CountPendingImages(const TAuftrag& auftrag);
    /// Streams `source` into `target` through a scratch file that replaces `target` only when complete;
    /// raises with both names and the system's reason.
    static void CopyFile(const QString& source, const QString& target,
                         const std::atomic_bool* cancel = nullptr);

    const std::vector<TAuftragPositionFileImportError>& Errors() const { return m_errors; }
    /// Percent of the current pass.
    int Progress() const { return m_progress; }
    /// The name of the file being copied.
    const QString& CurrentFile() const { return m_currentFile; }

private:
    QString EnsureTempFolder() const;
    void DoProgress();
    void CheckCancel() const;
    void Apply(const std::function<void()>& change) const;

    QString m_tempFolder;
    const TImageColorspaceConversion* m_conversion = nullptr;
    bool m_conversionActive = false;
    ProgressEvent m_onProgress;
    const std::atomic_bool* m_cancel = nullptr;
    std::function<void(const std::function<void()>&)> m_apply;
    std::vector<TAuftragPositionFileImportError> m_errors;
    int m_progress = 0;
    QString m_currentFile;
};

} // namespace kvr
