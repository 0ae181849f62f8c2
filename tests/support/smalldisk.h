#pragma once

// A file system of 64 KiB for tests of writes that run out of space.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kvr::test {

/// Mounts a tmpfs of 64 KiB over a temporary folder for its lifetime; IsMounted is false where the
/// test may not mount (then Reason says why).
class TSmallDisk
{
public:
    TSmallDisk()
    {
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=64k"), QStringLiteral("tmpfs"), m_dir.path()});
        m_mounted =
            mount.waitForFinished() && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        if (!m_mounted)
            m_reason = QStringLiteral("cannot mount a tmpfs here: ") +
                       QString::fromLocal8Bit(mount.readAllStandardError()) + mount.errorString();
    }
    ~TSmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool IsMounted() const { return m_mounted; }
    QString Reason() const { return m_reason; }
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }
    /// Takes up the space left with a file "filler", so that the next file written finds the disk full.
    void FillUp() const
    {
        QFile filler(FilePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'f');
        while (filler.write(block) > 0) {
        }
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_reason;
};

} // namespace kvr::test
