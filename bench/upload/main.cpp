// Times 200 MB uploads to loopback servers: our FTP client against `curl -T` to the same FTP server,
// and our multipart post against `curl -F` to the same HTTP sink, in interleaved rounds; every upload's
// size is checked and the last received file of each contender is compared byte for byte with the sent one.
#include <cstdio>
#include <random>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/net/ftpclient.h"
#include "platform/net/httpclient.h"
#include "platform/net/httpform.h"
#include "support/interleavedrounds.h"

namespace {

constexpr qint64 kBytes = 200LL * 1024 * 1024;

bool WriteRandomFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::mt19937_64 random(42);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 done = 0; done < kBytes; done += block.size()) {
        auto* words = reinterpret_cast<std::uint64_t*>(block.data());
        for (int i = 0; i < block.size() / 8; ++i)
            words[i] = random();
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

bool SameBytes(const QString& sent, const QByteArray& received)
{
    QFile file(sent);
    return file.open(QIODevice::ReadOnly) && file.readAll() == received;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The file part of a stored multipart body: between the blank line after its headers and the
/// closing boundary.
QByteArray FilePart(const QByteArray& body)
{
    const qsizetype lineEnd = body.indexOf("\r\n");
    const qsizetype start = body.indexOf("\r\n\r\n");
    if (lineEnd < 0 || start < 0)
        return {};
    const QByteArray closing = "\r\n" + body.left(lineEnd) + "--";
    const qsizetype end = body.lastIndexOf(closing);
    return end > start ? body.mid(start + 4, end - start - 4) : QByteArray();
}

bool RunCurl(const QStringList& arguments)
{
    QProcess curl;
    curl.setStandardOutputFile(QProcess::nullDevice());
    curl.start(
        QStandardPaths::findExecutable(QStringLiteral("curl")),
        QStringList{QStringLiteral("--silent"), QStringLiteral("--show-error"), QStringLiteral("--fail")} +
            arguments);
    return curl.waitForFinished(-1) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    const QString sent = work.filePath(QStringLiteral("upload.bin"));
    const QString received = work.filePath(QStringLiteral("received"));
    QDir().mkpath(received);
    std::printf("Writing %lld MB of random bytes ...\n", kBytes >> 20);
    if (!WriteRandomFile(sent))
        return 1;

    QProcess servers;
    servers.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(KVR_BENCH_SOURCE_DIR "/servers.py"), received});
    int ftpPort = 0;
    int httpPort = 0;
    while ((ftpPort == 0 || httpPort == 0) && servers.waitForReadyRead(10000)) {
        while (servers.canReadLine()) {
            const QStringList line =
                QString::fromLatin1(servers.readLine()).trimmed().split(QLatin1Char(' '));
            if (line.size() == 2)
                (line[0] == QLatin1String("ftp") ? ftpPort : httpPort) = line[1].toInt();
        }
    }
    if (ftpPort == 0 || httpPort == 0) {
        std::fprintf(stderr, "the loopback servers did not start: %s\n",
                     servers.readAllStandardError().constData());
        return 1;
    }
    const auto size = [&](const QString& name) { return QFileInfo(QDir(received).filePath(name)).size(); };

    const auto ftpOurs = [&] {
        try {
            kvr::TFtpClient client;
            client.SetLogin(QStringLiteral("127.0.0.1:%1").arg(ftpPort), QStringLiteral("bench"),
                            QStringLiteral("bench"));
            client.SetPassive(true);
            client.Connect();
            client.Store(sent, QStringLiteral("ours.bin"));
            client.Disconnect();
        } catch (const std::exception&) {
            return false;
        }
        return size(QStringLiteral("ours.bin")) == kBytes;
    };
    const auto ftpCurl = [&] {
        return RunCurl({QStringLiteral("-T"), sent,
                        QStringLiteral("ftp://bench:bench@127.0.0.1:%1/curl.bin").arg(ftpPort)}) &&
               size(QStringLiteral("curl.bin")) == kBytes;
    };
    const auto httpOurs = [&] {
        try {
            kvr::THttpClient client;
            kvr::THttpForm form;
            form.AddFile(QStringLiteral("file"), sent);
            const kvr::THttpResponse response =
                client.Post(QStringLiteral("http://127.0.0.1:%1/ours").arg(httpPort), form);
            if (response.code != 200)
                return false;
        } catch (const std::exception&) {
            return false;
        }
        return size(QStringLiteral("ours.body")) > kBytes;
    };
    const auto httpCurl = [&] {
        return RunCurl({QStringLiteral("-F"), QStringLiteral("file=@") + sent,
                        QStringLiteral("http://127.0.0.1:%1/curl").arg(httpPort)}) &&
               size(QStringLiteral("curl.body")) > kBytes;
    };

    const int rounds = 5;
    const auto ftp = kvr::bench::RunInterleaved(
        {{QStringLiteral("TFtpClient"), ftpOurs}, {QStringLiteral("curl -T"), ftpCurl}}, rounds);
    const auto http = kvr::bench::RunInterleaved(
        {{QStringLiteral("THttpClient multipart"), httpOurs}, {QStringLiteral("curl -F"), httpCurl}}, rounds);

    const auto mbPerSecond = [](const kvr::bench::TFigure& figure) {
        return figure.times.empty() ? 0.0 : double(kBytes >> 20) / (figure.Median() / 1000.0);
    };
    kvr::bench::PrintTable(
        qPrintable(QStringLiteral("%1 MB to a loopback FTP server (pyftpdlib), %2 interleaved rounds")
                       .arg(kBytes >> 20)
                       .arg(rounds)),
        ftp);
    kvr::bench::PrintTable(
        qPrintable(QStringLiteral("%1 MB to a loopback HTTP sink, multipart, %2 interleaved rounds")
                       .arg(kBytes >> 20)
                       .arg(rounds)),
        http);
    for (const auto* figures : {&ftp, &http}) {
        for (const kvr::bench::TFigure& figure : *figures)
            std::printf("  %-24s %8.1f MB/s\n", qPrintable(figure.label), mbPerSecond(figure));
    }

    const QDir dir(received);
    const bool equal = SameBytes(sent, ReadAll(dir.filePath(QStringLiteral("ours.bin")))) &&
                       SameBytes(sent, ReadAll(dir.filePath(QStringLiteral("curl.bin")))) &&
                       SameBytes(sent, FilePart(ReadAll(dir.filePath(QStringLiteral("ours.body"))))) &&
                       SameBytes(sent, FilePart(ReadAll(dir.filePath(QStringLiteral("curl.body")))));
    std::printf("received files equal the sent one: %s\n\n", equal ? "yes" : "NO");
    servers.closeWriteChannel();
    servers.waitForFinished(5000);

    QStringList ratios = kvr::bench::Ratios(ftp, QStringLiteral("FTP vs "));
    ratios << kvr::bench::Ratios(http, QStringLiteral("HTTP vs "));
    std::printf("ratios (time, ours / peer; below 1 = ours faster): %s\n",
                qPrintable(ratios.join(QStringLiteral(" | "))));
    return equal ? 0 : 1;
}
