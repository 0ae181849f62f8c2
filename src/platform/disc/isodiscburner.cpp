/*
 * Drives optical discs through libburn, libisofs and libisoburn, with the state held in Impl. The
 * order of work is Initialize, selecting a drive, ClearLayout to load the last session as a tree,
 * adding folders and files, PrepareImage, StartWrite, then polling WriteFinished until it answers
 * true. A finished write drops the layout, so the next session begins with ClearLayout again.
 * Releasing the drive also discards layout and prepared image, but the selected address stays and
 * lets later calls open the drive anew. Collect drains the library messages into the log lines and
 * the last error.
 */
#include "platform/disc/isodiscburner.h"

#include <mutex>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

// In C++ libburn declares its C structs inside a namespace, libisoburn declares the same structs
// outside of it: libburn is read as the plain C it is, so that both name the same types.
extern "C" {
#define DOXYGEN
#include <libburn/libburn.h>
#undef DOXYGEN
}
namespace burn {
using ::burn_disc_status;
}
#include <libisofs/libisofs.h>
// libisoburn's header uses the types of the two above.
#include <libisoburn/libisoburn.h>

#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

// The libraries are process-wide: the first burner sets them up, the last one shuts them down.
std::mutex g_libraryMutex;
// Counts the burners whose Initialize succeeded; read and changed only under g_libraryMutex.
int g_libraryUsers = 0;

// In bytes: 4 * 1024 * 1024, a 4 MiB buffer between image generation and the drive.
constexpr int kFifoSize = 4194304;
// Ignore the ACLs and extended attributes of the local files, and of the disc's last session.
constexpr int kAquireFlags = 32 | 64;
// Asks the drive to pull its tray in while it is being acquired.
constexpr int kAquireLoad = 1;
// Looks at the medium again through a drive that is already held, without releasing it.
constexpr int kAquireReassess = 256;

// Other severities, such as WARNING, still reach the message list but never become the last error.
bool IsErrorSeverity(const QString& severity)
{
    static const QStringList kErrors = {QStringLiteral("SORRY"), QStringLiteral("FAILURE"),
                                        QStringLiteral("FATAL"), QStringLiteral("ABORT"),
                                        QStringLiteral("MISHAP")};
    return kErrors.contains(severity);
}

} // namespace

struct TIsoDiscBurner::Impl
{
    QStringList extraAddresses;
    bool initialized = false;
    std::vector<TDiscDevice> devices;
    QStringList addresses; // parallel to devices

    // The selection. It outlives Release, so an address without a drive means "selected but not
    // open at the moment".
    QString name;
    QString address;
    bool writer = false;
    // Set by Aquire and cleared by Release. The drive pointer comes out of infos, so infos must
    // stay allocated as long as the drive is in use.
    burn_drive_info* infos = nullptr;
    burn_drive* drive = nullptr;

    // The layout, owned through one libisofs reference; null until ClearLayout succeeds. The two
    // counters cover only what was added to it, not what earlier sessions brought.
    IsoImage* image = nullptr;
    int files = 0;
    int folders = 0;

    TDiscWriteOptions options;
    isoburn_imgen_opts* imageOptions = nullptr;
    // Null unless PrepareImage succeeded, which is how StartWrite knows that there is something to
    // write.
    burn_disc* disc = nullptr;
    burn_write_opts* writeOptions = nullptr;
    std::int64_t imageBlocks = 0;
    // True from StartWrite until WriteFinished sees the drive idle or Release stops the write.
    // Calls that would disturb the drive check it first.
    bool writing = false;
    std::int64_t bytesWritten = 0;

    QStringList messages;
    QString lastError;

    // Empties libburn's message queue. When several errors are waiting, the last one ends up in
    // lastError. Before initialization there is no queue to ask, hence the early return.
    void Collect()
    {
        if (!initialized)
            return;
        int code = 0;
        int osErrno = 0;
        char text[BURN_MSGS_MESSAGE_LEN];
        char severity[80];
        while (burn_msgs_obtain(const_cast<char*>("ALL"), &code, text, &osErrno, severity) > 0) {
            const QString sev = QString::fromLatin1(severity);
            const QString message = QString::fromLocal8Bit(text).trimmed();
            messages << sev + QStringLiteral(" : ") + message;
            if (IsErrorSeverity(sev))
                lastError = message;
        }
    }

    // Opens the selected address. Callers make sure that no drive is held, since infos is
    // overwritten here. After a failure both pointers are null, so a later call can simply try
    // again.
    bool Aquire(int flag)
    {
        if (address.isEmpty())
            return false;
        QByteArray adr = QFile::encodeName(address);
        const int result = isoburn_drive_aquire(&infos, adr.data(), kAquireFlags | flag);
        Collect();
        if (result <= 0) {
            infos = nullptr;
            drive = nullptr;
            return false;
        }
        drive = infos[0].drive;
        return true;
    }

    // Refreshes what is known about the medium, for instance after a disc was changed by hand.
    // Without an open drive it acquires one instead.
    bool Reassess()
    {
        if (!drive)
            return Aquire(0);
        QByteArray adr = QFile::encodeName(address);
        const int result = isoburn_drive_aquire(&infos, adr.data(), kAquireFlags | kAquireReassess);
        Collect();
        return result > 0;
    }

    void DropImage()
    {
        if (image)
            iso_image_unref(image);
        image = nullptr;
        files = 0;
        folders = 0;
    }

    // Takes back a prepared image that was not written. The cancel has to precede FreeWrite
    // because it ends the image generation that still feeds the disc object.
    void DropPrepared()
    {
        if (disc && !writing && drive)
            isoburn_cancel_prepared_write(drive, nullptr, 0);
        FreeWrite();
    }

    void FreeWrite()
    {
        if (disc)
            burn_disc_free(disc);
        disc = nullptr;
        if (writeOptions)
            burn_write_opts_free(writeOptions);
        writeOptions = nullptr;
        if (imageOptions)
            isoburn_igopt_destroy(&imageOptions, 0);
        imageOptions = nullptr;
        Collect();
    }

    // Lets go of the drive and everything tied to it. A running write is cancelled first and
    // waited for in steps of 50 ms, so this call can block for a while. The drive is released
    // before infos is freed, as it was obtained from there.
    void Release(bool eject)
    {
        if (writing && drive) {
            burn_drive_cancel(drive);
            burn_progress progress{};
            while (burn_drive_get_status(drive, &progress) != BURN_DRIVE_IDLE)
                QThread::msleep(50);
            writing = false;
        }
        DropPrepared();
        DropImage();
        if (drive)
            isoburn_drive_release(drive, eject ? 1 : 0);
        if (infos)
            burn_drive_info_free(infos);
        drive = nullptr;
        infos = nullptr;
        Collect();
    }

    // Answers null both for a missing name and for one that belongs to a file. The node stays
    // owned by the image and must not be freed.
    IsoDir* Folder(const QString& folder) const
    {
        IsoNode* node = nullptr;
        QByteArray path = QFile::encodeName(QLatin1Char('/') + folder);
        if (iso_tree_path_to_node(image, path.constData(), &node) == 1 && node &&
            iso_node_get_type(node) == LIBISO_DIR)
            return reinterpret_cast<IsoDir*>(node);
        return nullptr;
    }

    void RequireImage() const
    {
        if (!image)
            throw Exception(QStringLiteral("No disc layout"));
    }

    // Collects first, so that messages queued by the call that just failed make it into the text.
    QString Failure(const QString& what)
    {
        Collect();
        return lastError.isEmpty() ? what : what + QStringLiteral(": ") + lastError;
    }
};

TIsoDiscBurner::TIsoDiscBurner(QStringList extraAddresses) : d(std::make_unique<Impl>())
{
    d->extraAddresses = std::move(extraAddresses);
}

TIsoDiscBurner::~TIsoDiscBurner()
{
    if (!d->initialized)
        return;
    // The drive must be released before isoburn_finish shuts the libraries down.
    d->Release(false);
    const std::lock_guard lock(g_libraryMutex);
    if (--g_libraryUsers == 0)
        isoburn_finish();
}

bool TIsoDiscBurner::Initialize()
{
    // A repeated call must not raise the user count again, since the destructor lowers it only
    // once.
    if (d->initialized)
        return true;
    const std::lock_guard lock(g_libraryMutex);
    if (g_libraryUsers == 0) {
        char message[1024] = {};
        if (isoburn_initialize(message, 0) <= 0) {
            TLogFile::Instance().Log(QStringLiteral("isoburn_initialize failed: ") +
                                         QString::fromLocal8Bit(message),
                                     TLogLevel::Error);
            return false;
        }
        // Messages are collected from the queue into the log, never printed.
        burn_msgs_set_severities(const_cast<char*>("NOTE"), const_cast<char*>("NEVER"),
                                 const_cast<char*>("kvr : "));
    }
    ++g_libraryUsers;
    d->initialized = true;
    return true;
}

bool TIsoDiscBurner::IsInitialized() const
{
    return d->initialized;
}

std::vector<TDiscDevice> TIsoDiscBurner::Devices()
{
    d->devices.clear();
    d->addresses.clear();
    if (!d->initialized)
        return d->devices;
    // A scan needs every drive released; the selection is grabbed again when used.
    d->Release(false);
    burn_drive_info* infos = nullptr;
    unsigned int count = 0;
    // The scan runs in the background and answers 0 until it is done.
    while (burn_drive_scan(&infos, &count) == 0)
        QThread::msleep(10);
    for (unsigned int i = 0; i < count; ++i) {
        char adr[BURN_DRIVE_ADR_LEN] = {};
        // Skipping happens before either list grows, so devices and addresses keep matching
        // indexes.
        if (burn_drive_get_adr(&infos[i], adr) <= 0)
            continue;
        const burn_drive_info& info = infos[i];
        TDiscDevice device;
        // The address in the name, as in "VENDOR MODEL (/dev/sr0)", keeps two drives of the same
        // model apart, because SelectDevice searches by name.
        device.Name = QStringLiteral("%1 %2 (%3)")
                          .arg(QString::fromLatin1(info.vendor).trimmed(),
                               QString::fromLatin1(info.product).trimmed(), QString::fromLocal8Bit(adr));
        device.Writer = info.write_cdr || info.write_cdrw || info.write_dvdr || info.write_dvdram;
        d->devices.push_back(device);
        d->addresses << QString::fromLocal8Bit(adr);
    }
    if (infos)
        burn_drive_info_free(infos);
    // These addresses do not come from the scan: each is listed under its address as the name and
    // counts as a writer without being asked.
    for (const QString& address : d->extraAddresses) {
        d->devices.push_back({address, true});
        d->addresses << address;
    }
    d->Collect();
    if (!d->address.isEmpty())
        d->Aquire(0);
    return d->devices;
}

bool TIsoDiscBurner::SelectDevice(const QString& name)
{
    if (!d->initialized)
        return false;
    if (d->devices.empty())
        Devices();
    for (std::size_t i = 0; i < d->devices.size(); ++i) {
        if (d->devices[i].Name != name)
            continue;
        // Selecting the current drive again leaves its layout and prepared image untouched.
        if (d->address == d->addresses[int(i)])
            return true;
        d->Release(false);
        d->name = name;
        d->address = d->addresses[int(i)];
        d->writer = d->devices[i].Writer;
        // The result is not needed: true means selected, not open. TestUnitReady tries to open the
        // drive again on each round.
        d->Aquire(0);
        return true;
    }
    return false;
}

QString TIsoDiscBurner::DeviceName() const
{
    return d->name;
}

bool TIsoDiscBurner::IsWritingDevice() const
{
    return !d->address.isEmpty() && d->writer;
}

bool TIsoDiscBurner::LoadMedium()
{
    if (d->address.isEmpty() || d->writing)
        return false;
    // Loading is part of acquiring, so an open drive has to be released first. Layout and prepared
    // image go with it.
    d->Release(false);
    return d->Aquire(kAquireLoad);
}

void TIsoDiscBurner::Eject()
{
    if (d->address.isEmpty() || d->writing)
        return;
    // Ejecting is part of releasing, so a drive that is not open must be acquired before its tray
    // can move.
    if (!d->drive && !d->Aquire(0))
        return;
    d->Release(true);
}

bool TIsoDiscBurner::TestUnitReady(int timeoutMs)
{
    if (d->address.isEmpty())
        return false;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // A writing drive must not be reassessed, and it certainly has a disc.
        if (d->writing)
            return true;
        if (d->Reassess()) {
            const burn_disc_status status = isoburn_disc_get_status(d->drive);
            // A full disc is ready too, as it can be read; FreeBlocks then answers 0.
            if (status == BURN_DISC_BLANK || status == BURN_DISC_APPENDABLE || status == BURN_DISC_FULL)
                return true;
        }
        // Checked after the look at the drive, so a timeout of 0 still looks once. If looking took
        // no time, 600 ms would give looks at 0, 250, 500 and 750 ms.
        if (timer.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(250);
    }
}

TDiscInfo TIsoDiscBurner::DiscInfo()
{
    TDiscInfo info;
    if (!d->drive)
        return info;
    int profile = 0;
    char name[80] = {};
    if (burn_disc_get_profile(d->drive, &profile, name) > 0)
        info.Type = QString::fromLatin1(name);
    // libisoburn's table of contents also covers the emulated sessions of overwritable media,
    // which libburn's own would not show. Without a table the count stays 0.
    if (isoburn_toc_disc* toc = isoburn_toc_drive_get_disc(d->drive)) {
        int sessions = 0;
        isoburn_toc_disc_get_sessions(toc, &sessions);
        info.LastSession = sessions;
        isoburn_toc_disc_free(toc);
    }
    info.Erasable = isoburn_disc_erasable(d->drive) != 0;
    d->Collect();
    return info;
}

std::int64_t TIsoDiscBurner::FreeBlocks()
{
    if (!d->drive)
        return 0;
    const burn_disc_status status = isoburn_disc_get_status(d->drive);
    if (status != BURN_DISC_BLANK && status != BURN_DISC_APPENDABLE)
        return 0;
    const off_t bytes = isoburn_disc_available_space(d->drive, nullptr);
    d->Collect();
    // Only whole blocks count: 5000 bytes make 2 blocks of 2048. An answer of zero or less becomes
    // 0.
    return bytes > 0 ? std::int64_t(bytes) / BlockSize : 0;
}

void TIsoDiscBurner::ClearLayout()
{
    if (d->writing)
        throw Exception(QStringLiteral("The drive is writing"));
    // The prepared write draws on the image, so it goes before the image does.
    d->DropPrepared();
    d->DropImage();
    if (!d->Reassess())
        throw Exception(d->Failure(QStringLiteral("No drive")));
    isoburn_read_opts* readOptions = nullptr;
    if (isoburn_ropt_new(&readOptions, 0) <= 0)
        throw Exception(d->Failure(QStringLiteral("isoburn_ropt_new failed")));
    isoburn_ropt_set_extensions(readOptions, isoburn_ropt_noacl | isoburn_ropt_noea | isoburn_ropt_noaaip);
    IsoImage* image = nullptr;
    // On a blank disc this yields an empty tree; otherwise the tree holds the files of the last
    // session, which the new one builds upon.
    const int result = isoburn_read_image(d->drive, readOptions, &image);
    isoburn_ropt_destroy(&readOptions, 0);
    if (result <= 0 || !image)
        throw Exception(d->Failure(QStringLiteral("Reading the disc's last session failed")));
    // Stored only after success, so a failed call leaves no layout and RequireImage stops the
    // later steps.
    d->image = image;
    iso_tree_set_follow_symlinks(image, 1);
    iso_tree_set_ignore_special(image, 1);
    d->Collect();
}

QStringList TIsoDiscBurner::RootFolders() const
{
    QStringList folders;
    if (!d->image)
        return folders;
    IsoDirIter* iter = nullptr;
    if (iso_dir_get_children(iso_image_get_root(d->image), &iter) < 0)
        return folders;
    IsoNode* node = nullptr;
    while (iso_dir_iter_next(iter, &node) == 1) {
        if (iso_node_get_type(node) == LIBISO_DIR)
            folders << QFile::decodeName(iso_node_get_name(node));
    }
    // Only the iterator is freed; the nodes belong to the image.
    iso_dir_iter_free(iter);
    return folders;
}

void TIsoDiscBurner::CreateFolder(const QString& folder)
{
    d->RequireImage();
    // A folder from an earlier session is reused and not counted. If a file holds the name, Folder
    // answers null and the add below fails with an exception.
    if (d->Folder(folder))
        return;
    const QByteArray name = QFile::encodeName(folder);
    const int result = iso_tree_add_new_dir(iso_image_get_root(d->image), name.constData(), nullptr);
    if (result < 0)
        throw Exception(QStringLiteral("Creating the folder %1 failed: %2")
                            .arg(folder, QString::fromLocal8Bit(iso_error_to_msg(result))));
    ++d->folders;
}

void TIsoDiscBurner::InsertFile(const QString& folder, const QString& source, const QString& name)
{
    d->RequireImage();
    CreateFolder(folder);
    IsoDir* dir = d->Folder(folder);
    const QByteArray fileName = QFile::encodeName(name);
    const QByteArray path = QFile::encodeName(source);
    IsoNode* old = nullptr;
    if (iso_dir_get_node(dir, fileName.constData(), &old) == 1 && old) {
        if (!d->options.ReplaceExistingFiles)
            throw Exception(QStringLiteral("%1 is already on the disc").arg(name));
        // A name can occur only once in a folder, so the old node has to leave before the new one
        // is added.
        iso_node_remove(old);
    }
    const int result = iso_tree_add_new_node(d->image, dir, fileName.constData(), path.constData(), nullptr);
    if (result < 0)
        throw Exception(QStringLiteral("Adding %1 failed: %2")
                            .arg(source, QString::fromLocal8Bit(iso_error_to_msg(result))));
    ++d->files;
}

int TIsoDiscBurner::FileCount() const
{
    return d->files;
}

int TIsoDiscBurner::FolderCount() const
{
    return d->folders;
}

std::int64_t TIsoDiscBurner::PrepareImage(const TDiscWriteOptions& options)
{
    d->RequireImage();
    if (d->writing)
        throw Exception(QStringLiteral("The drive is writing"));
    d->DropPrepared();
    d->options = options;
    if (isoburn_igopt_new(&d->imageOptions, 0) <= 0)
        throw Exception(d->Failure(QStringLiteral("isoburn_igopt_new failed")));
    // ISO level 3 allows files of 4 GiB and more.
    isoburn_igopt_set_level(d->imageOptions, 3);
    isoburn_igopt_set_extensions(d->imageOptions,
                                 isoburn_igopt_rockridge | (options.Joliet ? isoburn_igopt_joliet : 0));
    isoburn_igopt_set_fifo_size(d->imageOptions, kFifoSize);
    // Cleared so that a failure text names an error of this attempt and not an older one.
    d->lastError.clear();
    if (isoburn_prepare_disc(d->drive, &d->disc, d->imageOptions) <= 0 || !d->disc) {
        d->disc = nullptr;
        // The text is built before FreeWrite, which collects messages again and could replace the
        // last error.
        const QString text = d->Failure(QStringLiteral("Preparing the image failed"));
        d->FreeWrite();
        throw Exception(text);
    }
    int sessions = 0;
    int tracks = 0;
    burn_session** session = burn_disc_get_sessions(d->disc, &sessions);
    burn_track** track = sessions > 0 ? burn_session_get_tracks(session[0], &tracks) : nullptr;
    // The image is the first track of the first session, so that track's sectors are its size in
    // blocks.
    d->imageBlocks = tracks > 0 ? burn_track_get_sectors(track[0]) : 0;
    d->Collect();
    return d->imageBlocks;
}

void TIsoDiscBurner::CancelImage()
{
    if (!d->writing)
        d->DropPrepared();
}

bool TIsoDiscBurner::StartWrite()
{
    if (!d->disc || d->writing || !d->drive)
        return false;
    d->writeOptions = burn_write_opts_new(d->drive);
    burn_write_opts_set_simulate(d->writeOptions, d->options.TestWrite ? 1 : 0);
    burn_write_opts_set_underrun_proof(d->writeOptions, 1);
    // Rewritable media and files keep the disc open through libisoburn's emulation, not the medium.
    const bool emulated = isoburn_needs_emulation(d->drive) == 1;
    // The medium stays open only if neither condition holds: a DVD-R without Finalize gets 1,
    // while an emulated medium gets 0 even without Finalize.
    burn_write_opts_set_multi(d->writeOptions, d->options.Finalize || emulated ? 0 : 1);
    char reasons[BURN_REASONS_LEN] = {};
    // Picks a write mode that suits drive, medium and options. If none fits, the prepared image is
    // dropped, so another try needs PrepareImage again.
    if (burn_write_opts_auto_write_type(d->writeOptions, d->disc, reasons, 0) == BURN_WRITE_NONE) {
        d->Collect();
        d->messages << QStringLiteral("No write type: ") + QString::fromLocal8Bit(reasons);
        d->DropPrepared();
        return false;
    }
    d->lastError.clear();
    d->bytesWritten = 0;
    // Returns at once while libburn writes in a thread of its own; the outcome shows up in
    // WriteFinished.
    isoburn_disc_write(d->writeOptions, d->disc);
    d->writing = true;
    d->Collect();
    return true;
}

std::int64_t TIsoDiscBurner::BytesWritten()
{
    if (d->writing && d->drive) {
        burn_progress progress{};
        // An idle drive's progress is not read, so the last known figure stands. Sector 512 gives
        // 512 * 2048 = 1048576 bytes.
        if (burn_drive_get_status(d->drive, &progress) != BURN_DRIVE_IDLE)
            d->bytesWritten = std::int64_t(progress.sector) * BlockSize;
    }
    return d->bytesWritten;
}

bool TIsoDiscBurner::WriteFinished(QString& error)
{
    if (!d->writing || !d->drive)
        return false;
    burn_progress progress{};
    if (burn_drive_get_status(d->drive, &progress) != BURN_DRIVE_IDLE) {
        d->bytesWritten = std::int64_t(progress.sector) * BlockSize;
        return false;
    }
    // Reset before anything else, so the next poll answers false and the end is reported just
    // once.
    d->writing = false;
    bool well = isoburn_drive_wrote_well(d->drive) > 0;
    // On overwritable media this makes the new session the one that is found when mounting. A test
    // write put nothing on the disc, so there is nothing to activate.
    if (well && !d->options.TestWrite)
        well = isoburn_activate_session(d->drive) > 0;
    // Waits until image generation has ended, which must happen before its objects are freed
    // below.
    isoburn_sync_after_write(d->drive, nullptr, 0);
    d->FreeWrite();
    d->DropImage();
    if (well) {
        // Progress may have been polled last before the end, so the total comes from the image
        // size: 1000 blocks give 2048000 bytes.
        d->bytesWritten = d->imageBlocks * BlockSize;
        error.clear();
    } else {
        // FreeWrite has just drained the queue, so an error reported at the very end is included.
        error = d->lastError.isEmpty() ? QStringLiteral("Write failed") : d->lastError;
    }
    return true;
}

void TIsoDiscBurner::Cancel()
{
    // This only asks for the stop and returns; the caller keeps polling WriteFinished. Without a
    // running write, the prepared image is discarded.
    if (d->writing && d->drive)
        burn_drive_cancel(d->drive);
    else
        d->DropPrepared();
}

QString TIsoDiscBurner::Version() const
{
    int burn[3] = {};
    int iso[3] = {};
    int isoburn[3] = {};
    burn_version(&burn[0], &burn[1], &burn[2]);
    iso_lib_version(&iso[0], &iso[1], &iso[2]);
    isoburn_version(&isoburn[0], &isoburn[1], &isoburn[2]);
    const auto text = [](const int* v) { return QStringLiteral("%1.%2.%3").arg(v[0]).arg(v[1]).arg(v[2]); };
    return QStringLiteral("libisoburn %1 (libburn %2, libisofs %3)")
        .arg(text(isoburn), text(burn), text(iso));
}

QStringList TIsoDiscBurner::TakeMessages()
{
    d->Collect();
    // The list is emptied as it is handed over, so no message is returned twice; lastError is
    // kept.
    return std::exchange(d->messages, {});
}

} // namespace kvr
