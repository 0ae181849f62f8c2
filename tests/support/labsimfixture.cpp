/*
 * Runs the simulator as a Python child process and talks to it in two ways. One JSON line on its
 * standard output announces ports, URLs and the public key; after that, files in a temporary state
 * folder carry faults and lab data in and the request log out. Start has to succeed before any of
 * this is usable. Stop ends the process but keeps the folder, so the requests can still be read
 * until the next Start or the destructor removes it.
 */
#include "labsimfixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include "support/childprocess.h"

namespace kvr {

namespace {
// Applies to each wait separately, so a slow start may take longer in total.
constexpr int kStartMs = 20000;
constexpr int kStopMs = 5000;
} // namespace

LabSimFixture::LabSimFixture() = default;

LabSimFixture::~LabSimFixture()
{
    Stop();
}

QString LabSimFixture::Host(quint16 port)
{
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

QString LabSimFixture::ServerText(const QString& host, const QString& user, const QString& password)
{
    return user + ":" + password + "@" + host;
}

bool LabSimFixture::Start()
{
    // Ends an earlier run before its folder is replaced, and empties ports_, which the check for
    // exactly two ports below relies on.
    Stop();
    error_.clear();
    dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/kvr-labsim-XXXXXX");
    const QString config = QStringLiteral(KVR_PROGRAM_DIR) + "/kvr.ini";
    if (!dir_->isValid() || !QFile::exists(config)) {
        error_ = QStringLiteral("no temporary folder or no %1").arg(config);
        return false;
    }
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    // Errors go to a file so that standard output carries just the JSON line and the text can be
    // quoted when the start fails.
    process_->setStandardErrorFile(dir_->filePath("labsim.err"));
    // With --watch-stdin the simulator also ends by itself when its standard input reaches end of file.
    test::EndWithThisProcess(*process_);
    // Port 0 lets the system pick a free port; it is given twice because the fixture needs one for
    // services and one for uploads.
    process_->start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(KVR_SOURCE_DIR) + "/tools/labsim/labsim", "--state", StateDir(), "--port",
                     "0", "--port", "0", "--config", config, "--watch-stdin"});
    if (!process_->waitForStarted(kStartMs)) {
        error_ = "labsim did not start: " + process_->errorString();
        return false;
    }
    // A read may deliver only part of the line, so this waits until it is complete, the process
    // ends or no data comes within the time limit.
    while (!process_->canReadLine() && process_->state() == QProcess::Running)
        if (!process_->waitForReadyRead(kStartMs))
            break;
    // Missing or malformed output parses to an empty object and so shows up below as a wrong port
    // count.
    const QJsonObject info = QJsonDocument::fromJson(process_->readLine()).object();
    for (const QJsonValue& port : info.value("ports").toArray())
        ports_.append(static_cast<quint16>(port.toInt()));
    if (ports_.size() != 2) {
        QFile err(dir_->filePath("labsim.err"));
        err.open(QIODevice::ReadOnly);
        error_ = "labsim gave no ports: " + QString::fromUtf8(err.readAll());
        Stop();
        return false;
    }
    urls_ = info.value("urls").toObject();
    publicKeyFile_ = info.value("publickeyfile").toString();
    publicKey_ = QByteArray::fromBase64(info.value("publickey").toString().toLatin1());
    return true;
}

void LabSimFixture::Stop()
{
    // Asks politely first, by end of input and terminate, and kills the process only after five
    // seconds without an exit.
    if (process_) {
        process_->closeWriteChannel();
        process_->terminate();
        if (!process_->waitForFinished(kStopMs)) {
            process_->kill();
            process_->waitForFinished(kStopMs);
        }
        process_.reset();
    }
    ports_.clear();
}

bool LabSimFixture::IsRunning() const
{
    return process_ && process_->state() == QProcess::Running && !ports_.isEmpty();
}

QString LabSimFixture::Url(const QString& key) const
{
    return urls_.value(key).toString();
}

QString LabSimFixture::StateDir() const
{
    return dir_ ? dir_->filePath("state") : QString();
}

QString LabSimFixture::OrderDir(const QString& orderNumber) const
{
    return StateDir() + "/orders/" + orderNumber;
}

QList<QJsonObject> LabSimFixture::Requests() const
{
    QList<QJsonObject> out;
    QFile file(StateDir() + "/requests.jsonl");
    if (!file.open(QIODevice::ReadOnly))
        return out;
    // A line that is not valid JSON yields an empty object rather than being dropped.
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (!line.isEmpty())
            out.append(QJsonDocument::fromJson(line).object());
    }
    return out;
}

QList<QJsonObject> LabSimFixture::RequestsFor(const QString& service) const
{
    QList<QJsonObject> out;
    for (const QJsonObject& entry : Requests()) {
        const QString name = entry.value("service").toString();
        // The part before the first dot is compared too: "order" finds "order.prepare", and
        // "upload" also finds "upload.check".
        if (name == service || name.section('.', 0, 0) == service)
            out.append(entry);
    }
    return out;
}

void LabSimFixture::SetFaults(const QJsonObject& faults) const
{
    WriteStateFile("faults.json", faults);
}

void LabSimFixture::SetLab(const QJsonObject& data) const
{
    WriteStateFile("lab.json", data);
}

void LabSimFixture::WriteStateFile(const QString& name, const QJsonObject& value) const
{
    // QSaveFile puts the new file in place only on commit, so the simulator never reads a
    // half-written one.
    QSaveFile file(StateDir() + "/" + name);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(value).toJson());
        file.commit();
    }
}

} // namespace kvr
