/*
 * Wraps file, folder and child-process work in static functions that keep no state between calls.
 * Deletion runs through one chain: DeletePath strips a separator, checks the path against the root
 * and the protected folders, expands a wildcard, checks again and only then removes. A refused
 * deletion raises an Exception, while a removal that fails returns false. Both ways of running a
 * program share RunToEnd, which blocks the calling thread until the child ends. Copying and
 * writing prepare the new content in a temporary file and put it in place as the last step.
 */
#include "system/filetools.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryFile>

#include "system/exception.h"
#include "system/filelist.h"
#include "system/logfile.h"

namespace kvr {

namespace fs = std::filesystem;

namespace {

// Goes through QFile::encodeName so that the std::filesystem calls see the same bytes for a name
// as Qt's own file classes do.
fs::path FsPath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QString SystemErrorText(const std::error_code& ec)
{
    return QString::fromLocal8Bit(ec.message());
}

// Removes one separator at most. The length test keeps a lone "/" intact; without it the root
// would become an empty path and be refused with the wrong message.
QString WithoutTrailingSeparator(const QString& path)
{
    if (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        return path.left(path.size() - 1);
    return path;
}

/// The absolute forms of `path`: as written (cleaned) and, when it exists, with links resolved.
QStringList AbsoluteForms(const QString& path)
{
    const QFileInfo info(path);
    QStringList forms{QDir::cleanPath(info.absoluteFilePath())};
    // Empty when the path does not exist, in which case only the written form is compared. For a
    // link, both its own place and its destination end up in the list.
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty() && !forms.contains(canonical))
        forms << canonical;
    return forms;
}

/// The folders that no delete may touch: the user's home, the program's home folder and the program folder.
QStringList ProtectedFolders()
{
    QStringList folders{QDir::homePath()};
    try {
        folders << TLogFile::GetHomeDir();
    } catch (const std::exception&) {
        // Without a data folder there is no home folder to protect.
    }
    const QString programDir = QCoreApplication::applicationDirPath();
    if (!programDir.isEmpty())
        folders << programDir;

    // The protected folders are expanded to both forms as well, because CheckDeletableAs compares
    // plain strings and would otherwise miss a home folder that is reached through a link.
    QStringList forms;
    for (const QString& folder : folders) {
        if (!folder.isEmpty())
            forms << AbsoluteForms(folder);
    }
    return forms;
}

// The separator is appended so that only whole path components match: "/home" holds "/home/alice",
// but "/home/al" does not. The relation runs one way, so a path inside a protected folder passes.
bool IsSameOrAncestor(const QString& candidate, const QString& folder)
{
    if (candidate == folder)
        return true;
    const QString prefix = candidate.endsWith(QLatin1Char('/')) ? candidate : candidate + QLatin1Char('/');
    return folder.startsWith(prefix);
}

bool HasWildcard(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

bool RemoveEntry(const QString& path)
{
    std::error_code ec;
    const fs::path target = FsPath(path);
    // symlink_status looks at the link itself, so a dangling link still counts as existing and can
    // be removed. remove_all likewise deletes a link and not the folder it points to.
    const fs::file_status status = fs::symlink_status(target, ec);
    if (ec || !fs::exists(status))
        return false;
    fs::remove_all(target, ec);
    return !ec;
}

/// Splits process output into lines at CR, LF or CR LF; a final line break adds no empty line.
QStringList SplitLines(const QByteArray& bytes)
{
    const QString text = QString::fromLocal8Bit(bytes);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        // For "a\r\nb\n" the CR adds "a", the LF after it is skipped and the last LF adds "b";
        // start then equals n, so nothing follows. Two LFs in a row do give an empty line between
        // them.
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

/// Starts `process` and waits for its end; returns the exit code, -1 after a crash.
int RunToEnd(QProcess& process, const QString& workingFolder, const QString& program,
             const QStringList& arguments)
{
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    // A child that reads its input gets end of file at once; it could otherwise wait for input
    // that never comes and block the unlimited wait below.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments, QIODevice::ReadOnly);
    // Both waits take -1 because their default gives up after 30 seconds, and the exit code of a
    // child that is still running would mean nothing.
    if (!process.waitForStarted(-1))
        throw Exception(process.errorString());
    process.waitForFinished(-1);
    if (process.exitStatus() == QProcess::CrashExit)
        return -1;
    return process.exitCode();
}

// Works on its own copy and leaves bytes outside a-z alone. The length stays the same, so an
// offset found in the result is valid in the original too.
QByteArray AsciiUpper(QByteArray bytes)
{
    for (char& c : bytes) {
        if (c >= 'a' && c <= 'z')
            c = char(c - ('a' - 'A'));
    }
    return bytes;
}

void CopyFileOrThrow(const QString& source, const QString& target, bool failIfExists)
{
    std::error_code ec;
    const fs::path from = FsPath(source);
    if (!fs::is_regular_file(from, ec)) {
        // The test can fail without setting an error code. One is then chosen by whether something
        // exists at the path, so that the exception never carries the text of a success code.
        if (!ec)
            ec = std::make_error_code(fs::exists(from) ? std::errc::is_a_directory
                                                       : std::errc::no_such_file_or_directory);
        throw Exception(SystemErrorText(ec));
    }
    if (failIfExists && QFileInfo::exists(target))
        throw Exception(SystemErrorText(std::make_error_code(std::errc::file_exists)));

    // The copy goes to a file beside the target first, so an existing target is either kept or
    // replaced by the complete copy.
    QTemporaryFile temp(QFileInfo(target).absolutePath() + QStringLiteral("/.copy-XXXXXX"));
    if (!temp.open())
        throw Exception(temp.errorString());
    // Opening created the file and so reserved a unique name; copy_file now writes to that name.
    // If a later step throws, the destructor of temp removes the file.
    temp.close();
    const fs::path tempPath = FsPath(temp.fileName());
    fs::copy_file(from, tempPath, fs::copy_options::overwrite_existing, ec);
    fs::file_time_type modified;
    // Each further step runs only while ec is clear, so the first error is the one reported. The
    // modification time is set before the rename, so the target appears with the source's time
    // already on it.
    if (!ec)
        modified = fs::last_write_time(from, ec);
    if (!ec)
        fs::last_write_time(tempPath, modified, ec);
    // Both names are in the same folder, so this is a plain rename that replaces an existing
    // target in one step.
    if (!ec)
        fs::rename(tempPath, FsPath(target), ec);
    if (ec)
        throw Exception(SystemErrorText(ec));
    // The temporary name is gone after the rename, so the destructor has nothing left to remove.
    temp.setAutoRemove(false);
}

/// Raises the refusal, naming `shownPath`, when `path` must not be deleted.
void CheckDeletableAs(const QString& path, const QString& shownPath)
{
    // DeletePath also checks paths it has derived, such as the folder of a pattern or a single
    // match; `shownPath` lets the message name what the caller passed instead.
    if (path.trimmed().isEmpty())
        throw Exception(QStringLiteral("Refusing to delete the empty path '%1'").arg(shownPath));
    const QStringList protectedFolders = ProtectedFolders();
    for (const QString& form : AbsoluteForms(path)) {
        // Tested ahead of the protected folders because the root holds them all and would
        // otherwise be refused with the other message.
        if (QDir(form).isRoot())
            throw Exception(QStringLiteral("Refusing to delete the root folder '%1'").arg(shownPath));
        for (const QString& folder : protectedFolders) {
            if (IsSameOrAncestor(form, folder))
                throw Exception(
                    QStringLiteral("Refusing to delete '%1': it is or holds the protected folder '%2'")
                        .arg(shownPath, folder));
        }
    }
}

} // namespace

bool TFileTools::WriteAll(QIODevice& device, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = device.write(bytes.constData() + done, bytes.size() - done);
        // A result of zero counts as failure too, since repeating a write that makes no progress
        // could loop forever. Empty `bytes` give true without touching the device.
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

void TFileTools::CheckDeletable(const QString& path)
{
    CheckDeletableAs(path, path);
}

bool TFileTools::DeletePath(const QString& path)
{
    const QString target = WithoutTrailingSeparator(path);
    CheckDeletable(target);

    const QFileInfo info(target);
    const QString name = info.fileName();
    // Only the last component is examined, so a "*" in the name of a parent folder is taken
    // literally.
    if (!HasWildcard(name))
        return RemoveEntry(target);

    const QString folder = info.path();
    CheckDeletableAs(folder, path);
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    // As on the system this comes from, "*.*" also matches names without a point.
    const QString pattern = name == QStringLiteral("*.*") ? QStringLiteral("*") : name;
    const QStringList matches =
        dir.entryList({pattern}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // Every match is checked before any is deleted, so a refusal leaves everything in place.
    for (const QString& match : matches)
        CheckDeletableAs(dir.filePath(match), path);
    // RemoveEntry stands to the left of && so that the remaining matches are still deleted after
    // one has failed. A pattern without matches leaves the result true.
    bool ok = true;
    for (const QString& match : matches)
        ok = RemoveEntry(dir.filePath(match)) && ok;
    return ok;
}

bool TFileTools::DeleteDirectoryContent(const QString& folder)
{
    return DeletePath(WithoutTrailingSeparator(folder) + QStringLiteral("/*.*"));
}

bool TFileTools::DeleteFileOrDirectory(const QString& path)
{
    return DeletePath(path);
}

qint64 TFileTools::GetFileSize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("File %1 could not be opened: %2").arg(path, file.errorString()));
    return file.size();
}

qint64 TFileTools::GetDirectorySize(const QString& folder)
{
    // The list holds relative names, hence the root in front of each below. Linked folders are not
    // entered, so their content is not counted, and one unreadable file ends the whole sum with an
    // exception.
    const TFileList files(folder, TFileList::Kind::Files, true);
    const QString root = files.Root();
    qint64 total = 0;
    for (const QString& name : files)
        total += GetFileSize(root + name);
    return total;
}

qint64 TFileTools::GetFilesSize(const QStringList& paths)
{
    qint64 total = 0;
    for (const QString& path : paths)
        total += GetFileSize(path);
    return total;
}

QString TFileTools::GetFileVersion(const QString& path)
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    // Canonical paths are compared, so a link to the program file also counts as the program. A
    // path that does not exist has an empty canonical form and is sorted out first.
    if (file.isEmpty() || file != program)
        return QString();

    QStringList parts = QStringLiteral(KVR_VERSION).split(QLatin1Char('.'), Qt::SkipEmptyParts);
    while (!parts.isEmpty() && parts.size() < 4)
        parts << QStringLiteral("0");
    const QString version = parts.join(QLatin1Char('.'));
    return version.size() < 2 ? QStringLiteral("Version Info Not Available") : version;
}

int TFileTools::Execute(const QString& workingFolder, const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Both channels go to the null device, so a talkative child neither fills a pipe nor has its
    // output buffered in memory.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return RunToEnd(process, workingFolder, program, arguments);
}

int TFileTools::ExecuteCaptured(const QString& workingFolder, const QString& program,
                                const QStringList& arguments, QStringList& output, QStringList& errors)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const int exitCode = RunToEnd(process, workingFolder, program, arguments);
    // Read after the child has ended; QProcess has been buffering both channels during the wait.
    // If the start fails, the exception leaves `output` and `errors` untouched.
    output = SplitLines(process.readAllStandardOutput());
    errors = SplitLines(process.readAllStandardError());
    return exitCode;
}

void TFileTools::ForceDirectory(const QString& folder)
{
    std::error_code ec;
    if (folder.isEmpty()) {
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
    } else {
        const fs::path target = FsPath(folder);
        fs::create_directories(target, ec);
        // A folder that already exists is no error for create_directories, so the result is judged
        // by what is there now. The second !ec keeps an error reported by is_directory from being
        // overwritten.
        if (!ec && !fs::is_directory(target, ec) && !ec)
            ec = std::make_error_code(std::errc::not_a_directory);
    }
    if (ec)
        throw Exception(QStringLiteral("Directory %1 could not be created (Code %2, Error %3))")
                            .arg(folder)
                            .arg(ec.value())
                            .arg(SystemErrorText(ec)));
}

bool TFileTools::IsFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

qint64 TFileTools::FindInFile(const QString& path, const QByteArray& text, bool caseSensitive)
{
    constexpr qint64 kBlockSize = 32768;
    if (path.isEmpty() || text.isEmpty())
        return -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("File %1 could not be opened: %2").arg(path, file.errorString()));
    // Without case sensitivity the needle is converted once here and each piece of the file below,
    // so both sides compare in upper case.
    const QByteArray needle = caseSensitive ? text : AsciiUpper(text);
    // A needle longer than a block could never fit into one. This limit also keeps the step to the
    // next block at one byte or more, so the loop ends.
    if (needle.size() > kBlockSize)
        return -1;

    // File offset of the current block. With a needle of 4 bytes the second block starts at 32768
    // - 3 = 32765, so an occurrence starting there or later lies in it from its first byte.
    qint64 blockStart = 0;
    for (;;) {
        if (!file.seek(blockStart))
            return -1;
        const QByteArray block = file.read(kBlockSize);
        if (block.isEmpty())
            return -1;
        // Each piece between zero bytes is searched on its own.
        qsizetype pieceStart = 0;
        while (pieceStart < block.size()) {
            qsizetype pieceEnd = block.indexOf('\0', pieceStart);
            if (pieceEnd < 0)
                pieceEnd = block.size();
            // Pieces too short for the needle are skipped without being copied.
            if (pieceEnd - pieceStart >= needle.size()) {
                QByteArray piece = block.mid(pieceStart, pieceEnd - pieceStart);
                if (!caseSensitive)
                    piece = AsciiUpper(piece);
                const qsizetype found = piece.indexOf(needle);
                if (found >= 0)
                    return blockStart + pieceStart + found;
            }
            pieceStart = pieceEnd + 1;
        }
        // A short block means the end of the file has been reached.
        if (block.size() < kBlockSize)
            return -1;
        // The next block overlaps this one so that an occurrence across the border is found.
        blockStart += block.size() - (needle.size() - 1);
    }
}

void TFileTools::CopyFile(const QString& source, const QString& target, bool failIfExists)
{
    try {
        CopyFileOrThrow(source, target, failIfExists);
    } catch (const std::exception& e) {
        // The three values are filled in by one arg call, so a "%2" inside a path is not taken for
        // a placeholder. The original error stays readable in the context.
        throw ApplicationException(
            QStringLiteral("TFileTools.CopyFile(%1,%2,%3)")
                .arg(source, target, failIfExists ? QStringLiteral("True") : QStringLiteral("False")),
            e);
    }
}

QString TFileTools::GetAppDataDir()
{
    return GetSpecialFolder(QStandardPaths::GenericDataLocation, QStringLiteral("AppData"));
}

QString TFileTools::GetSpecialFolder(QStandardPaths::StandardLocation folder,
                                     const QString& registryValueName)
{
    // There is no second source for folder paths here; the name only documents which folder is meant.
    Q_UNUSED(registryValueName);
    return GetSpecialFolderPath(folder);
}

QString TFileTools::GetSpecialFolderPath(QStandardPaths::StandardLocation folder)
{
    return QStandardPaths::writableLocation(folder);
}

QByteArray TFileTools::ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return file.readAll();
}

void TFileTools::WriteFile(const QString& path, const QByteArray& bytes)
{
    // An existing file stays as it is until commit replaces it; without a commit the destructor
    // discards the new content. The chain stops at the first failing step, so errorString belongs
    // to that step.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("%1: %2").arg(path, file.errorString()));
}

} // namespace kvr
