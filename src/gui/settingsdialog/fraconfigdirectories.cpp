/*
 * Lets the user choose a working directory and then either switch to it or move the stored data
 * there. Choices and typing go into the draft m_directory; CompleteChange puts a prepared change
 * into use, saves the live settings and copies their folders to the edited ones. A switch
 * completes at once, while a move copies on a worker thread and continues in CopyDone on the GUI
 * thread. Success, failure and cancel all pass through EndChange, which drops the changer and
 * frees the controls. The used space is measured by a thread of its own.
 */
#include "gui/settingsdialog/fraconfigdirectories.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QUrl>

#include "gui/dialogs/fileopenrules.h"
#include "gui/dialogs/frmfileopendialog.h"
#include "gui/skin/urlopener.h"
#include "platform/desktop/drive.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/directorysizethread.h"
#include "settings/plugins/pluginconcreteusersettings.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/guivalidator.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

namespace {

// Makes "C:/data" and "C:/data/" compare as the same folder. An empty text becomes "/".
QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    return button;
}

} // namespace

TFraConfigDirectories::TFraConfigDirectories(TUserSettings& editedSettings, TUserSettings& liveSettings,
                                             QWidget* parent)
    : QWidget(parent), m_editedSettings(editedSettings), m_liveSettings(liveSettings)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Arbeitsverzeichnis"), this), 0, 0);
    m_cbxTyp = new QComboBox(this);
    m_cbxTyp->setObjectName(QStringLiteral("cbxTyp"));
    // Each entry carries its kind as data, and this differs from its position:
    // "Benutzerverzeichnis" is at index 1 but has kind 2. The code therefore asks for the data,
    // where 3 means the folder the user types.
    m_cbxTyp->addItem(QStringLiteral("Programmverzeichnis"), 0);
    m_cbxTyp->addItem(QStringLiteral("Benutzerverzeichnis"), 2);
    m_cbxTyp->addItem(QStringLiteral("Benutzerdefiniert"), 3);
    grid->addWidget(m_cbxTyp, 0, 1, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Verzeichnis"), this), 1, 0);
    m_edtDirectory = new QLineEdit(this);
    m_edtDirectory->setObjectName(QStringLiteral("edtDirectory"));
    grid->addWidget(m_edtDirectory, 1, 1, 1, 4);

    auto* buttons = new QHBoxLayout();
    m_btnMove = AddButton(
        this, "btnMove", QStringLiteral("Verschieben"),
        QStringLiteral("Gespeicherte Daten werden beim Verschieben an die neue Position übernommen."));
    m_btnChange =
        AddButton(this, "btnChange", QStringLiteral("Wechseln"),
                  QStringLiteral("Wechseln des Verzeichnisses. Bestehende Daten werden nicht übernommen und "
                                 "bleiben an der ursprünglichen Position erhalten."));
    m_btnDirectoryOpen = AddButton(this, "btnDirectoryOpen", QStringLiteral("Öffnen"));
    m_btnDirectorySearch = AddButton(this, "btnDirectorySearch", QStringLiteral("Suchen"));
    for (QPushButton* button : {m_btnMove, m_btnChange, m_btnDirectoryOpen, m_btnDirectorySearch})
        buttons->addWidget(button);
    buttons->addStretch(1);
    grid->addLayout(buttons, 2, 1, 1, 4);

    grid->addWidget(new QLabel(QStringLiteral("Benötigt"), this), 3, 0);
    auto* space = new QHBoxLayout();
    m_lblMemoryUsed = new QLabel(this);
    m_lblMemoryUsed->setObjectName(QStringLiteral("lblMemoryUsed"));
    m_lblMemoryUsed->setMinimumWidth(80);
    space->addWidget(m_lblMemoryUsed);
    space->addSpacing(24);
    space->addWidget(new QLabel(QStringLiteral("Frei"), this));
    m_lblMemoryFree = new QLabel(this);
    m_lblMemoryFree->setObjectName(QStringLiteral("lblMemoryFree"));
    space->addWidget(m_lblMemoryFree);
    space->addStretch(1);
    grid->addLayout(space, 3, 1, 1, 4);

    m_lblFileCopyProgress = new QLabel(QStringLiteral("Kopieren"), this);
    m_lblFileCopyProgress->setObjectName(QStringLiteral("lblFileCopyProgress"));
    grid->addWidget(m_lblFileCopyProgress, 4, 0);
    m_pbFileCopy = new QProgressBar(this);
    m_pbFileCopy->setObjectName(QStringLiteral("pbFileCopy"));
    m_pbFileCopy->setRange(0, 100);
    grid->addWidget(m_pbFileCopy, 4, 1, 1, 3);
    m_btnCancelCopy = AddButton(this, "btnCancelCopy", QStringLiteral("&Abbrechen"));
    grid->addWidget(m_btnCancelCopy, 4, 4);
    // Hidden also means that no copy is being shown: ShowCopyProgress tests this to recognise its
    // first call, and EndChange hides the three again.
    m_lblFileCopyProgress->hide();
    m_pbFileCopy->hide();
    m_btnCancelCopy->hide();
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);

    // Connected only after the box is filled. Adding the first entry makes it current, and the
    // signal for that would otherwise run KindChosen before any settings are loaded.
    connect(m_cbxTyp, &QComboBox::currentIndexChanged, this,
            [this](int index) { GuardEntry([&] { KindChosen(index); }); });
    connect(m_edtDirectory, &QLineEdit::textChanged, this,
            [this](const QString& text) { GuardEntry([&] { DirectoryEdited(text); }); });
    connect(m_btnMove, &QPushButton::clicked, this,
            [this] { GuardEntry([this] { ChangeDirectory(true); }); });
    connect(m_btnChange, &QPushButton::clicked, this,
            [this] { GuardEntry([this] { ChangeDirectory(false); }); });
    connect(m_btnDirectoryOpen, &QPushButton::clicked, this,
            [this] { GuardEntry([this] { OpenDirectory(); }); });
    connect(m_btnDirectorySearch, &QPushButton::clicked, this,
            [this] { GuardEntry([this] { SearchDirectory(); }); });
    connect(m_btnCancelCopy, &QPushButton::clicked, this, [this] { CancelMove(); });
}

TFraConfigDirectories::~TFraConfigDirectories()
{
    if (m_moveThread) {
        // The worker takes its copy back when it sees the cancel; the old folder stays in use.
        m_cancelMove = true;
        // The worker uses this page and a plain pointer to the changer, so both must exist until
        // it has ended. Revert follows only then, when nothing is being copied any more.
        m_moveThread->wait();
        m_moveThread.reset();
        if (m_changer)
            m_changer->Revert();
    }
    StopMeasure();
}

QString TFraConfigDirectories::FormatSize(qint64 bytes)
{
    // Whole megabytes, rounded toward zero: 1,572,864 bytes give "1 MB", and the -1 that
    // MeasureDone passes for an unfinished measurement gives "0 MB".
    qint64 n = bytes / 1024 / 1024;
    QString unit = QStringLiteral("MB");
    // Exactly 1024 stays "1024 MB"; 1536 becomes "1 GB", as the fraction is dropped here too.
    if (n > 1024) {
        n /= 1024;
        unit = QStringLiteral("GB");
    }
    return QStringLiteral("%1 %2").arg(n).arg(unit);
}

QString TFraConfigDirectories::ChangeErrorText(TApplicationWorkingDirectoryChangeError error)
{
    using E = TApplicationWorkingDirectoryChangeError;
    // There is no default label, so a compiler that checks switches over enumerations can report a
    // new error value that has no text yet. ceNone ends in the empty text below.
    switch (error) {
    case E::ceNone:
        break;
    case E::ceDirectoryNotChanged:
        return QStringLiteral("Es wurde kein neues Verzeichnis angegeben.");
    case E::ceCustomDirectoryWithSystemName:
        return QStringLiteral(
            "Das benutzerdefinierte Verzeichnis darf nicht ident mit einem Systemverzeichnis sein.");
    case E::ceDirectoryUnderExisting:
        return QStringLiteral("Das Verzeichnis darf nicht vom ursprünglichen Verzeichnis beinhaltet werden.");
    case E::ceDirectoryErrorCreating:
        return QStringLiteral("Das Verzeichnis konnte nicht erstellt werden.");
    case E::ceDirectorySourceNotExists:
        return QStringLiteral("Das Quellverzeichnis ist nicht vorhanden.");
    case E::ceNotEnoughSpace:
        return QStringLiteral("Im Zielverzeichnis ist nicht genug Speicherplatz verfügbar.");
    case E::ceRemoveableDrive:
        return QStringLiteral("Das Zielverzeichnis darf sich nicht auf einem Wechselmedium befinden.");
    }
    return QString();
}

void TFraConfigDirectories::LoadSettings()
{
    // The page works on a copy, so trying out kinds and folders leaves the live settings alone.
    m_directory.Assign(m_liveSettings.WorkingDirectory());
    // The plugin folder (kind 1) is no choice of this page: the kind box then shows nothing.
    const bool pluginDir = m_directory.Pattern().contains(TWorkingDirectoryUserSettings::PluginDirPattern(),
                                                          Qt::CaseInsensitive);
    // findData also gives -1 for a kind that the box does not list, which is then treated like the
    // plugin folder.
    const int index = pluginDir ? -1 : m_cbxTyp->findData(m_directory.GetKind());
    // KindChosen is called directly below instead of through the signal, because setting the index
    // that is already current sends no signal and would leave the page unfilled. The blocker
    // prevents a second call when the index does change.
    const QSignalBlocker block(m_cbxTyp);
    m_cbxTyp->setCurrentIndex(index);
    if (index >= 0) {
        KindChosen(index);
    } else {
        m_filling = true;
        m_edtDirectory->setText(m_directory.GetDirectory());
        m_filling = false;
        UpdateFreeSpace();
        UpdateEnabling();
    }
}

void TFraConfigDirectories::SaveSettings()
{
    // A folder that was chosen but not moved or switched to is not saved. Taking over the live
    // folders keeps the edited settings from bringing back an older one.
    CopyLiveDirectoryToEdited();
}

void TFraConfigDirectories::CopyLiveDirectoryToEdited()
{
    // Both references may name the same object, and then there is nothing to copy.
    if (&m_editedSettings == &m_liveSettings)
        return;
    m_editedSettings.WorkingDirectory().Assign(m_liveSettings.WorkingDirectory());
    const TPluginsUserSettings& live = m_liveSettings.Plugins();
    TPluginsUserSettings& edited = m_editedSettings.Plugins();
    for (int i = 0; i < live.Count(); ++i) {
        const TPluginConcreteUserSettings& setting = live.Item(i);
        // Plugins are matched by id and added when the edited settings lack them. Only the folder
        // is taken over, so other edited plugin options stay, as do plugins that exist only there.
        TPluginConcreteUserSettings* target = edited.FindPluginSetting(setting.Id);
        if (target == nullptr)
            target = &edited.AddPluginSetting(std::make_unique<TPluginConcreteUserSettings>(setting.Id));
        target->WorkingDirectory.Assign(setting.WorkingDirectory);
    }
}

void TFraConfigDirectories::KindChosen(int index)
{
    if (index < 0)
        return;
    m_directory.SetKind(m_cbxTyp->itemData(index).toInt());
    // setText sends textChanged just as typing does. The flag keeps DirectoryEdited from storing
    // the displayed folder as the pattern.
    m_filling = true;
    m_edtDirectory->setText(m_directory.GetDirectory());
    m_filling = false;
    UpdateFreeSpace();
    UpdateEnabling();
}

void TFraConfigDirectories::DirectoryEdited(const QString& text)
{
    // Only typing for the custom kind changes the draft. It does so with each keystroke, so the
    // draft is current when a button is pressed.
    if (m_filling || m_cbxTyp->currentIndex() < 0 || m_cbxTyp->currentData().toInt() != 3)
        return;
    m_directory.SetPattern(text);
    UpdateFreeSpace();
}

void TFraConfigDirectories::UpdateFreeSpace()
{
    Guarded(QStringLiteral("UpdateDirectoryMemory"), [this] {
        // While a path is being typed its root may not exist; the free space then counts as 0 and
        // the drive is not asked.
        const TDrive drive(m_directory.GetDirectory());
        const qint64 free =
            !drive.RootPath().isEmpty() && QFileInfo(drive.RootPath()).isDir() ? drive.GetFreeSpace() : 0;
        m_lblMemoryFree->setText(FormatSize(free));
    });
}

void TFraConfigDirectories::UpdateEnabling()
{
    // Runs again whenever a move starts or a change ends. The open button is not touched here and
    // stays usable during a move.
    const bool custom = m_cbxTyp->currentIndex() >= 0 && m_cbxTyp->currentData().toInt() == 3;
    const bool idle = !MoveRunning();
    m_edtDirectory->setEnabled(custom && idle);
    m_btnDirectorySearch->setEnabled(custom && idle);
    m_cbxTyp->setEnabled(idle);
    m_btnMove->setEnabled(idle);
    m_btnChange->setEnabled(idle);
}

void TFraConfigDirectories::Measure()
{
    m_lblMemoryUsed->setText(QStringLiteral("? MB"));
    // The previous thread has to end before its object is replaced. The folder measured is the
    // live one, not the draft.
    StopMeasure();
    m_sizeThread = std::make_unique<TDirectorySizeThread>(m_liveSettings.WorkingDirectory().GetDirectory());
    TDirectorySizeThread* thread = m_sizeThread.get();
    connect(thread, &QThread::finished, this, [this, thread] { GuardEntry([&] { MeasureDone(thread); }); });
    thread->start();
}

void TFraConfigDirectories::StopMeasure()
{
    if (!m_sizeThread)
        return;
    m_sizeThread->requestInterruption();
    // A QThread must not be destroyed while it runs. The wait blocks the GUI thread until the
    // measurement notices the interruption.
    m_sizeThread->wait();
    m_sizeThread.reset();
}

// The pointer is only compared until it is known to be the current thread, since the notice may
// come after that object was deleted. A new thread may even have the old address, so it must also
// have finished.
void TFraConfigDirectories::MeasureDone(TDirectorySizeThread* thread)
{
    // A stopped measurement's late notice must not pass for the running one's.
    if (thread != m_sizeThread.get() || !thread->isFinished())
        return;
    if (thread->Failed())
        TLogFile::Instance().Log(QStringLiteral("DirectorySizeThread for dir %1 failed: %2")
                                     .arg(thread->Folder(), thread->ErrorMessage()),
                                 TLogLevel::Error);
    // A failed measurement shows "0 MB" and still sends the signal, so listeners are not left
    // waiting.
    m_lblMemoryUsed->setText(FormatSize(thread->Finished() ? thread->Size() : -1));
    Q_EMIT MeasureFinished();
}

// Tells whether the settings may be saved: not during a move, and with an unapplied folder only if
// the user chooses to ignore it.
bool TFraConfigDirectories::CheckPendingChange()
{
    if (MoveRunning()) {
        TLogFile::Instance().Log(QStringLiteral("Saving cancelled while the working directory is moved"),
                                 TLogLevel::Information);
        return false;
    }
    // The comparison is plain text, so a folder typed in different case counts as a change.
    if (WithSlash(m_edtDirectory->text()) == m_liveSettings.WorkingDirectory().GetDirectory())
        return true;
    const IPrompter::Answer answer = Prompter().Show(
        IPrompter::Kind::Warning, QString(),
        QStringLiteral("Die Verzeichnisänderung wird beim Speichern nicht durchgeführt.\r\nBitte "
                       "verwenden Sie dazu die \"Verschieben\" oder \"Wechseln\" Schaltfläche."),
        {IPrompter::Answer::Cancel, IPrompter::Answer::Ignore}, IPrompter::Answer::Cancel);
    if (answer == IPrompter::Answer::Ignore)
        return true;
    TLogFile::Instance().Log(QStringLiteral("Saving cancelled due to pending directory change"),
                             TLogLevel::Information);
    return false;
}

void TFraConfigDirectories::OpenDirectory()
{
    const QString folder = m_edtDirectory->text();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        ShowWarning(QStringLiteral("Verzeichnis %1 ist nicht vorhanden.").arg(folder));
        return;
    }
    IUrlOpener& opener = m_urlOpener != nullptr ? *m_urlOpener : DesktopUrlOpener();
    opener.OpenUrl(QUrl::fromLocalFile(folder));
}

void TFraConfigDirectories::SearchDirectory()
{
    TFrmFileOpenDialog dialog(window());
    dialog.SetSelectionKind(TFileOpenRules::SelectDirectory);
    dialog.SetOptions(odNewDirectory);
    const QString current = m_edtDirectory->text();
    if (!current.isEmpty() && QFileInfo(current).isDir())
        dialog.SetInitialDirectory(current);
    dialog.ApplyOptions();
    // No m_filling here: the new text is meant to count as typing, so that DirectoryEdited takes
    // it into the draft. Only the custom kind accepts it.
    if (dialog.exec() == QDialog::Accepted && m_cbxTyp->currentData().toInt() == 3)
        m_edtDirectory->setText(dialog.GetDirectory());
}

void TFraConfigDirectories::ChangeDirectory(bool move)
{
    // A second start would replace m_changer while the worker still uses the old one through its
    // plain pointer.
    if (MoveRunning())
        return;
    TGuiValidator::Check(
        !m_orderOpen, nullptr, IPrompter::Kind::Warning,
        QStringLiteral("Das Verzeichnis kann nicht geändert werden, wenn ein Auftrag geöffnet ist."));
    m_changer = std::make_unique<TApplicationWorkingDirectoryChanger>(m_liveSettings, m_appDir);
    if (m_freeSpace)
        m_changer->SetFreeSpaceQuery(m_freeSpace);
    bool prepared = false;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The wait cursor is taken back on both paths before a message can appear.
        try {
            prepared = m_changer->Prepare(move, m_directory);
        } catch (const std::exception& e) {
            QApplication::restoreOverrideCursor();
            ReportChangeError(e);
            EndChange();
            return;
        }
        QApplication::restoreOverrideCursor();
    }
    // A refused change is no exception: Prepare returns false and the changer keeps the reason,
    // which must be read before EndChange destroys it.
    if (!prepared) {
        ShowWarning(ChangeErrorText(m_changer->Error()));
        EndChange();
        return;
    }
    // A switch copies no data, so it needs no thread and no progress display.
    if (!move) {
        CompleteChange();
        return;
    }

    // A flag or error left from an earlier attempt would cancel the new copy or make it look
    // failed.
    m_cancelMove = false;
    m_moveError = nullptr;
    m_changer->SetCancel(&m_cancelMove);
    m_changer->SetOnProgress([this](int percent) {
        // The callback runs on the worker, and widgets may be touched only on the GUI thread, so
        // the value is queued there. These calls are queued before the finished signal and are
        // therefore handled before CopyDone hides the bar.
        QMetaObject::invokeMethod(
            this, [this, percent] { ShowCopyProgress(percent); }, Qt::QueuedConnection);
    });
    ShowCopyProgress(0);
    TApplicationWorkingDirectoryChanger* changer = m_changer.get();
    m_moveThread.reset(QThread::create([this, changer] {
        // An exception that left the thread function would end the program. It is kept for
        // CopyDone, which reads it only after wait(), so no lock is needed.
        try {
            changer->Copy();
        } catch (...) {
            m_moveError = std::current_exception();
        }
    }));
    connect(m_moveThread.get(), &QThread::finished, this, [this] { GuardEntry([this] { CopyDone(); }); });
    UpdateEnabling();
    m_moveThread->start();
}

void TFraConfigDirectories::CancelMove()
{
    // Only asks for the end. The worker stops when it sees the flag, and CopyDone then does the
    // cleaning up.
    m_cancelMove = true;
}

void TFraConfigDirectories::ShowCopyProgress(int percent)
{
    // isHidden looks at the bar's own state; isVisible would also be false while the page itself
    // is not shown. The first call just reveals the controls at 0 and ignores its value.
    if (m_pbFileCopy->isHidden()) {
        m_lblFileCopyProgress->show();
        m_pbFileCopy->setValue(0);
        m_pbFileCopy->show();
        m_btnCancelCopy->show();
        return;
    }
    m_pbFileCopy->setValue(percent);
}

void TFraConfigDirectories::CopyDone()
{
    if (!m_moveThread)
        return;
    // The finished signal is sent shortly before the thread has really ended, so the object may be
    // deleted only after this wait.
    m_moveThread->wait();
    m_moveThread.reset();
    if (m_moveError) {
        const std::exception_ptr error = m_moveError;
        m_moveError = nullptr;
        // The partial copy is taken back before anything is reported, because a message can stay
        // open for long.
        m_changer->Revert();
        try {
            // Rethrowing sorts the stored error by type: a cancel is only logged, while a real
            // error is also shown to the user.
            std::rethrow_exception(error);
        } catch (const SilentAbort&) {
            TLogFile::Instance().Log(QStringLiteral("Moving the working directory cancelled"),
                                     TLogLevel::Information);
        } catch (const std::exception& e) {
            ReportChangeError(e);
        }
        EndChange();
        return;
    }
    CompleteChange();
}

void TFraConfigDirectories::CompleteChange()
{
    try {
        // Switching and saving belong together: if saving fails, Revert undoes the switch, so the
        // program does not go on with a folder that was never saved.
        m_changer->Switch();
        m_liveSettings.Save();
    } catch (const std::exception& e) {
        m_changer->Revert();
        ReportChangeError(e);
        EndChange();
        return;
    }
    try {
        m_changer->Finish();
    } catch (const std::exception& e) {
        // The new folder is in use and saved; only old copies may be left behind.
        TLogFile::Instance().Log(ExceptionMessage(e), TLogLevel::Warning);
    }
    CopyLiveDirectoryToEdited();
    // The page is idle and shows the new folder before the message opens. DirectoryChanged follows
    // once the user has answered it, and only after a success.
    EndChange();
    LoadSettings();
    Prompter().Show(IPrompter::Kind::Confirmation, QString(),
                    QStringLiteral("Das Verzeichnis wurde erfolgreich geändert."), {IPrompter::Answer::Ok},
                    IPrompter::Answer::Ok);
    Q_EMIT DirectoryChanged();
}

void TFraConfigDirectories::EndChange()
{
    // Needs the worker to have ended, as it uses the changer. ChangeEnded is sent for every
    // outcome, unlike DirectoryChanged.
    m_changer.reset();
    m_lblFileCopyProgress->hide();
    m_pbFileCopy->hide();
    m_btnCancelCopy->hide();
    UpdateEnabling();
    Q_EMIT ChangeEnded();
}

void TFraConfigDirectories::ReportChangeError(const std::exception& e)
{
    const QString text = QStringLiteral("Fehler beim Ändern des Verzeichnis.");
    // Without an application instance there is no central handler, so the error is logged and
    // shown directly.
    if (TApplicationSettings::HasInstance()) {
        TApplicationSettings::Instance().HandleException(text, e, true, TExceptionKind::Error);
    } else {
        TLogFile::Instance().Log(text + QLatin1Char(' ') + ExceptionMessage(e), TLogLevel::Error);
        ShowError(text + QStringLiteral("\r\n\r\n") + ExceptionMessage(e));
    }
}

} // namespace kvr
