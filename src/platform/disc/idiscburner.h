#pragma once

// The disc writer as the burn pages drive it.

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

namespace kvr {

/// A drive the burner found.
struct TDiscDevice
{
    QString Name;
    /// The drive writes CD-R, CD-RW, DVD-R or DVD-RAM.
    bool Writer = false;
};

/// What the inserted disc is.
struct TDiscInfo
{
    QString Type;
    /// The number of sessions on the disc, 0 on a blank one.
    int LastSession = 0;
    bool Erasable = false;
};

/// How the next session is written.
struct TDiscWriteOptions
{
    bool TestWrite = false;
    bool ReplaceExistingFiles = true;
    bool Joliet = true;
    /// Closes the disc; without it a later session may be appended.
    bool Finalize = false;
};

/// A disc writer: finds and selects a drive, moves its tray, tells what disc is in it, lays out the
/// files of a new session on top of the disc's last one and writes it in the background, which the
/// caller polls. All calls come from one thread.
class IDiscBurner
{
public:
    static constexpr std::int64_t BlockSize = 2048;

    virtual ~IDiscBurner() = default;

    /// Sets the writing libraries up; false when that failed.
    virtual bool Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    /// Looks for drives; every call scans anew.
    virtual std::vector<TDiscDevice> Devices() = 0;
    /// Selects the drive of that name (and loads its tray); false when there is none of the name.
    virtual bool SelectDevice(const QString& name) = 0;
    /// The selected drive's name; empty when none is selected.
    virtual QString DeviceName() const = 0;
    virtual bool IsWritingDevice() const = 0;

    /// Closes the tray; false when no drive is selected or the drive refused.
    virtual bool LoadMedium() = 0;
    /// Opens the tray; nothing happens without a selected drive.
    virtual void Eject() = 0;
    /// Whether a disc is in the drive and readable, waiting up to `timeoutMs` for it.
    virtual bool TestUnitReady(int timeoutMs) = 0;
    virtual TDiscInfo DiscInfo() = 0;
    /// The 2048-byte blocks a new session may still take.
    virtual std::int64_t FreeBlocks() = 0;

    /// Starts a new layout on top of the disc's last session; raises when the disc cannot be read.
    virtual void ClearLayout() = 0;
    /// The names of the folders in the root of the layout, those of earlier sessions included.
    virtual QStringList RootFolders() const = 0;
    /// Creates `folder` in the root of the layout unless it is there.
    virtual void CreateFolder(const QString& folder) = 0;
    /// Adds the file `source` to `folder` as `name`; raises when the file cannot be added.
    virtual void InsertFile(const QString& folder, const QString& source, const QString& name) = 0;
    /// The files and folders this layout added.
    virtual int FileCount() const = 0;
    virtual int FolderCount() const = 0;

    /// Builds the image of the layout and answers its size in blocks; raises on failure.
    virtual std::int64_t PrepareImage(const TDiscWriteOptions& options) = 0;
    /// Drops a prepared image that will not be written.
    virtual void CancelImage() = 0;
    /// Starts writing the prepared image in the background; false when the drive refused.
    virtual bool StartWrite() = 0;
    virtual std::int64_t BytesWritten() = 0;
    /// True once, when the write ended; `error` is then empty on success, else the reason.
    virtual bool WriteFinished(QString& error) = 0;
    /// Stops a running write; it then finishes with an error.
    virtual void Cancel() = 0;

    virtual QString Version() const = 0;
    /// The messages of the libraries since the last call, for the log.
    virtual QStringList TakeMessages() = 0;
};

} // namespace kvr
