#pragma once

// A disc writer for tests: a scripted drive and disc, and a record of what was done to them.

#include <QFileInfo>
#include <QStringList>

#include "platform/disc/idiscburner.h"

namespace kvr::test {

/// Plays a drive from a script: its devices, whether a disc is in, the free blocks, the folders of
/// the disc's last session and the result of a write. Keeps the files laid out and the calls made. A
/// write has written every block at once and ends at the poll after `pollsBeforeEnd` polls.
class FakeDiscBurner : public IDiscBurner
{
public:
    struct Inserted
    {
        QString folder;
        QString source;
        QString name;
    };

    // The script.
    bool initializes = true;
    std::vector<TDiscDevice> devices = {{QStringLiteral("KVR Writer"), true}};
    bool ready = true;
    bool loads = true;
    std::int64_t freeBlocks = 300000;
    QStringList rootFolders;
    /// Blocks of the image; 0 takes the files' sizes.
    std::int64_t imageBlocks = 0;
    bool startsWrite = true;
    QString writeError;
    /// Polls that see the write still running, its progress at the end.
    int pollsBeforeEnd = 1;

    // The record.
    int ejects = 0;
    int loadsDone = 0;
    int prepared = 0;
    int cancelledImages = 0;
    int writes = 0;
    TDiscWriteOptions lastOptions;
    QList<Inserted> inserted;
    /// The layouts written, one per successful write.
    QList<QList<Inserted>> written;

    bool Initialize() override { return m_initialized = initializes; }
    bool IsInitialized() const override { return m_initialized; }
    std::vector<TDiscDevice> Devices() override { return devices; }
    bool SelectDevice(const QString& name) override
    {
        for (const TDiscDevice& device : devices) {
            if (device.Name == name) {
                m_selected = device;
                return true;
            }
        }
        return false;
    }
    QString DeviceName() const override { return m_selected.Name; }
    bool IsWritingDevice() const override { return !m_selected.Name.isEmpty() && m_selected.Writer; }
    bool LoadMedium() override
    {
        if (m_selected.Name.isEmpty() || !loads)
            return false;
        ++loadsDone;
        return true;
    }
    void Eject() override
    {
        if (!m_selected.Name.isEmpty())
            ++ejects;
    }
    bool TestUnitReady(int) override { return !m_selected.Name.isEmpty() && ready; }
    TDiscInfo DiscInfo() override { return {QStringLiteral("CD-R"), int(written.size()), false}; }
    std::int64_t FreeBlocks() override { return m_selected.Name.isEmpty() ? 0 : freeBlocks; }

    void ClearLayout() override
    {
        inserted.clear();
        m_folders.clear();
    }
    QStringList RootFolders() const override { return rootFolders + m_folders; }
    void CreateFolder(const QString& folder) override
    {
        if (!m_folders.contains(folder) && !rootFolders.contains(folder))
            m_folders << folder;
    }
    void InsertFile(const QString& folder, const QString& source, const QString& name) override
    {
        CreateFolder(folder);
        inserted.append({folder, source, name});
    }
    int FileCount() const override { return int(inserted.size()); }
    int FolderCount() const override { return int(m_folders.size()); }

    std::int64_t PrepareImage(const TDiscWriteOptions& options) override
    {
        ++prepared;
        lastOptions = options;
        m_blocks = imageBlocks;
        if (m_blocks == 0) {
            for (const Inserted& file : inserted)
                m_blocks += (QFileInfo(file.source).size() + BlockSize - 1) / BlockSize;
        }
        return m_blocks;
    }
    void CancelImage() override { ++cancelledImages; }
    bool StartWrite() override
    {
        if (!startsWrite)
            return false;
        ++writes;
        m_writing = true;
        m_polls = 0;
        return true;
    }
    std::int64_t BytesWritten() override { return m_blocks * BlockSize; }
    bool WriteFinished(QString& error) override
    {
        if (!m_writing || m_polls++ < pollsBeforeEnd)
            return false;
        m_writing = false;
        error = writeError;
        if (error.isEmpty()) {
            written.append(inserted);
            rootFolders += m_folders;
        }
        m_folders.clear();
        return true;
    }
    void Cancel() override { m_writing = false; }
    QString Version() const override { return QStringLiteral("fake 1.0"); }
    QStringList TakeMessages() override { return {}; }

private:
    bool m_initialized = false;
    TDiscDevice m_selected;
    QStringList m_folders;
    std::int64_t m_blocks = 0;
    bool m_writing = false;
    int m_polls = 0;
};

} // namespace kvr::test
