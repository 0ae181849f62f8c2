/*
 * Brings the target folder up to date from a downloaded zip in three steps: fetch, unpack, delete
 * what skin.ver lists. ProtectionReason is the shared gate: Unzip asks it through the extractor's
 * filter, and RemoveDeprecatedFiles asks it before and after a listed name is matched to a real
 * file. A refused name is logged or passed over and the work goes on, while a failed download or a
 * failed entry ends Install with an exception. The download folder must be set before Install, as
 * the constructors leave it empty.
 */
#include "business/update/onlineupdatefilebaseinstaller.h"

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "business/zip/safezipextractor.h"
#include "platform/net/httpclient.h"
#include "settings/application/applicationsettings.h"
#include "settings/core/installationconfig.h"
#include "system/exception.h"
#include "system/filetools.h"
#include "system/logfile.h"

namespace kvr {

namespace {

void Log(const QString& text, TLogLevel level = TLogLevel::Information)
{
    TLogFile::Instance().Log(text, level);
}

/// The path below `root` that matches `relative` ignoring case, component by component; an exact
/// match wins. Empty when nothing matches.
QString ResolveIgnoringCase(const QString& root, const QString& relative)
{
    QString current = root;
    for (const QString& part : relative.split(QLatin1Char('/'))) {
        const QString exact = current + QLatin1Char('/') + part;
        // exists() follows links and is false for a link whose target is gone, so isSymLink() is
        // needed to find such a link as well.
        if (QFileInfo(exact).exists() || QFileInfo(exact).isSymLink()) {
            current = exact;
            continue;
        }
        // Sorting by name makes the choice repeatable when several names differ only in case. The
        // Hidden and System flags bring in dot files and broken links.
        const QStringList names = QDir(current).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        const auto match = std::find_if(names.begin(), names.end(), [&](const QString& name) {
            return name.compare(part, Qt::CaseInsensitive) == 0;
        });
        if (match == names.end())
            return {};
        current += QLatin1Char('/') + *match;
    }
    return current;
}

bool IsSharedObjectName(const QString& fileName)
{
    // The second test catches versioned names such as "libx.so.1", which do not end in ".so".
    return fileName.endsWith(QLatin1String(".so"), Qt::CaseInsensitive) ||
           fileName.contains(QLatin1String(".so."), Qt::CaseInsensitive);
}

} // namespace

TOnlineUpdateFileBaseInstaller::TOnlineUpdateFileBaseInstaller()
    : TOnlineUpdateFileBaseInstaller(TApplicationSettings::Instance().PrepareHttpClient())
{
}

TOnlineUpdateFileBaseInstaller::TOnlineUpdateFileBaseInstaller(std::unique_ptr<IHttpClient> client)
    : m_client(std::move(client)), m_targetDir(TApplicationSettings::GetAppDir())
{
    m_client->SetFollowRedirects(true);
}

// Defined here, where IHttpClient is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TOnlineUpdateFileBaseInstaller::~TOnlineUpdateFileBaseInstaller() = default;

QString TOnlineUpdateFileBaseInstaller::ProtectionReason(const QString& relativePath,
                                                         const QByteArray& head) const
{
    // Empty parts are dropped, so "plugins//x" is judged like "plugins/x".
    const QStringList parts = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    const QString& first = parts.first();
    const QString& last = parts.last();
    // These names count only directly in the target folder: "kvr" is protected by this rule,
    // "skins/kvr" is not.
    if (parts.size() == 1) {
        // The running program may have been renamed, so its actual file name is protected along
        // with the fixed one.
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        if (first.compare(QLatin1String("kvr"), Qt::CaseInsensitive) == 0 ||
            first.compare(program, Qt::CaseInsensitive) == 0)
            return QStringLiteral("the program file");
        if (first.compare(TInstallationConfig::FileName(), Qt::CaseInsensitive) == 0)
            return QStringLiteral("the installation configuration");
    }
    if (first.compare(QLatin1String("plugins"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("the plugin folder");
    if (IsSharedObjectName(last))
        return QStringLiteral("a shared object");
    // The literal is in two pieces because the E of "ELF" is a hexadecimal digit and would
    // otherwise be read as part of the \x escape.
    if (head.startsWith("\x7f"
                        "ELF"))
        return QStringLiteral("a program or shared object");
    return {};
}

void TOnlineUpdateFileBaseInstaller::Install(const QString& url)
{
    const QString zipPath = m_downloadDir + QStringLiteral("/filebase.zip");
    try {
        Log(QStringLiteral("Downloading filebase"));
        const int status = m_client->GetToFile(url, zipPath);
        if (status < 200 || status > 299)
            throw Exception(QStringLiteral("Download of the filebase answered HTTP status %1").arg(status));
        Log(QStringLiteral("Installing filebase"));
        // Unzip comes before the deletion because the list is read from the target folder, where
        // the zip may just have put a new skin.ver. If Unzip throws, nothing is deleted.
        Unzip(zipPath);
        Log(QStringLiteral("Removing deprecated files"));
        RemoveDeprecatedFiles();
        Log(QStringLiteral("Filebase update done"));
    } catch (...) {
        QFile::remove(zipPath);
        throw;
    }
    QFile::remove(zipPath);
}

void TOnlineUpdateFileBaseInstaller::Unzip(const QString& zipPath)
{
    TSafeZipExtractor extractor(m_targetDir);
    // The extractor calls this once per folder or file entry it is about to create. Folder entries
    // come with an empty head, so only their path decides.
    extractor.SetFilter([this](const QString& path, const QByteArray& head) {
        const QString reason = ProtectionReason(path, head);
        if (reason.isEmpty())
            return TSafeZipExtractor::TDecision::Extract;
        Log(QStringLiteral("Filebase element %1 skipped: the file base may not change %2").arg(path, reason),
            TLogLevel::Warning);
        return TSafeZipExtractor::TDecision::Skip;
    });
    const TSafeZipExtractor::TResult result = extractor.Extract(zipPath);
    // An empty zip is logged and accepted; Install then still goes on to the deprecated files.
    if (result.entries == 0) {
        Log(QStringLiteral("No files installed, container was empty"));
        return;
    }
    for (const QString& error : result.errors)
        Log(error, TLogLevel::Error);
    Log(QStringLiteral("%1 files installed, Error code %2,%3")
            .arg(result.entries)
            .arg(result.errorCode)
            .arg(result.errorText));
    // Raised only after the extractor has tried the remaining entries and the errors are logged.
    // Files already written stay in place.
    if (result.errorCode != 0)
        throw Exception(QStringLiteral("Filebase not completely installed: %1").arg(result.errorText));
}

void TOnlineUpdateFileBaseInstaller::RemoveDeprecatedFiles()
{
    const QString listPath = m_targetDir + QStringLiteral("/skin.ver");
    QFile list(listPath);
    // Without a readable skin.ver there is nothing to delete, and that is not an error.
    if (!QFileInfo(listPath).isFile() || !list.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = list.readAll().split('\n');
    for (QByteArray line : lines) {
        // Lists with Windows line ends leave a carriage return after the split; "-skin/old.bmp\r"
        // must yield "skin/old.bmp".
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.startsWith('-'))
            continue;
        const QString name = QString::fromLocal8Bit(line.mid(1));
        Log(QStringLiteral("Deleting filebase element %1").arg(name));
        QString relative;
        try {
            // Raises for a name that would lead out of the target folder. The exception is caught
            // per line, so one bad line does not stop the rest of the list.
            relative = TSafeZipExtractor::SafeRelativePath(name);
        } catch (const Exception& e) {
            Log(QStringLiteral("Filebase element %1 not deleted: %2").arg(name, e.Message()),
                TLogLevel::Warning);
            continue;
        }
        const QString reason = ProtectionReason(relative);
        if (!reason.isEmpty()) {
            Log(QStringLiteral("Filebase element %1 not deleted: the file base may not change %2")
                    .arg(name, reason),
                TLogLevel::Warning);
            continue;
        }
        // The list may spell a name in another case than the file on disk, so the real spelling is
        // looked up first. An empty path means the file is already gone.
        const QString path = ResolveIgnoringCase(m_targetDir, relative);
        if (path.isEmpty())
            continue;
        struct stat info
        {
        };
        // Only files (a link itself, never what it points to); folders are never deleted.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISDIR(info.st_mode))
            continue;
        // The checks are repeated on the path really found, since its folders may be links. The
        // parent folder is tested rather than the file, because unlink removes a link itself and
        // not its target.
        if (!TSafeZipExtractor::IsInside(m_targetDir, QFileInfo(path).path()) ||
            ProtectionReason(QDir(m_targetDir).relativeFilePath(path)).size() > 0)
            continue;
        try {
            // An Exception from this check skips the unlink; the file stays and the loop goes on
            // with the next line.
            TFileTools::CheckDeletable(path);
            ::unlink(QFile::encodeName(path).constData()); // a failed delete is ignored
        } catch (const Exception&) {
        }
    }
}

} // namespace kvr
