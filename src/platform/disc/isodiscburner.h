#pragma once

// The disc writer on libisoburn (libburn and libisofs).

#include <memory>

#include "platform/disc/idiscburner.h"

namespace kvr {

/// Writes sessions with libisoburn's growing method: the new session's tree holds the last session's
/// files and adds the new ones, and the disc is left open for the next. Besides the drives the scan
/// finds, it offers `extraAddresses` (libburn addresses such as "stdio:/tmp/disc.iso", a file that
/// acts as a rewritable disc) under their address as name.
class TIsoDiscBurner : public IDiscBurner
{
public:
    explicit TIsoDiscBurner(QStringList extraAddresses = {});
    ~TIsoDiscBurner() override;
    TIsoDiscBurner(const TIsoDiscBurner&) = delete;
    TIsoDiscBurner& operator=(const TIsoDiscBurner&) = delete;

    bool Initialize() override;
    bool IsInitialized() const override;
    std::vector<TDiscDevice> Devices() override;
    bool SelectDevice(const QString& name) override;
    QString DeviceName() const override;
    bool IsWritingDevice() const override;

    bool LoadMedium() override;
    void Eject() override;
    bool TestUnitReady(int timeoutMs) override;
    TDiscInfo DiscInfo() override;
    std::int64_t FreeBlocks() override;

    void ClearLayout() override;
    QStringList RootFolders() const override;
    void CreateFolder(const QString& folder) override;
    void InsertFile(const QString& folder, const QString& source, const QString& name) override;
    int FileCount() const override;
    int FolderCount() const override;

    std::int64_t PrepareImage(const TDiscWriteOptions& options) override;
    void CancelImage() override;
    bool StartWrite() override;
    std::int64_t BytesWritten() override;
    bool WriteFinished(QString& error) override;
    void Cancel() override;

    QString Version() const override;
    QStringList TakeMessages() override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kvr
