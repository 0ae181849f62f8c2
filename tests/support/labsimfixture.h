#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace kvr {

/// Runs the lab simulator (tools/labsim) on free loopback ports for as long as the object lives; it ends
/// with the test process when that crashes or is killed.
class LabSimFixture
{
public:
    LabSimFixture();
    ~LabSimFixture();
    LabSimFixture(const LabSimFixture&) = delete;
    LabSimFixture& operator=(const LabSimFixture&) = delete;

    /// Starts the simulator with the staged program folder's kvr.ini; false (see Error) when it failed.
    bool Start();
    void Stop();
    bool IsRunning() const;
    qint64 ProcessId() const { return process_ ? process_->processId() : 0; }
    const QString& Error() const { return error_; }

    quint16 ServicePort() const { return ports_.value(0); }
    quint16 UploadPort() const { return ports_.value(1); }
    QString ServiceHost() const { return Host(ServicePort()); }
    QString UploadHost() const { return Host(UploadPort()); }
    static QString Host(quint16 port);
    /// A system-settings server text: "user:password@host".
    static QString ServerText(const QString& host, const QString& user = "kvr",
                              const QString& password = "kvr");
    /// The path the simulator serves for a system-settings URL key ("order", "check", "upload", ...).
    QString Url(const QString& key) const;

    QString StateDir() const;
    QString OrderDir(const QString& orderNumber) const;
    QString PublicKeyFile() const { return publicKeyFile_; }
    /// The raw 32-byte Ed25519 public key that signs setups and plugin installers.
    QByteArray PublicKey() const { return publicKey_; }

    /// Every request logged so far (requests.jsonl), oldest first.
    QList<QJsonObject> Requests() const;
    /// The logged requests of one service ("order.prepare", "upload", "upload.check", ...; a group name
    /// such as "order" matches all of its modes).
    QList<QJsonObject> RequestsFor(const QString& service) const;

    /// Replaces the fault switches (faults.json) or the lab data (lab.json); they take effect at once.
    void SetFaults(const QJsonObject& faults) const;
    void ClearFaults() const { SetFaults({}); }
    void SetLab(const QJsonObject& data) const;

private:
    void WriteStateFile(const QString& name, const QJsonObject& value) const;

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> process_;
    QList<quint16> ports_;
    QJsonObject urls_;
    QString publicKeyFile_;
    QByteArray publicKey_;
    QString error_;
};

} // namespace kvr
