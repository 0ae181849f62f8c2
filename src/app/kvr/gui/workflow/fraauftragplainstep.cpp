/*
 * Builds a step page of the order from a set of button bits and turns its clicks into the step
 * events, so a page never switches steps itself. The constructor only stores the title and the
 * bits; CreateSkinControls later binds them to named skin elements. The job flag and the dropped
 * files are kept for others to read, and a page marked as saving the cart stores it while the
 * program closes.
 */
#include "app/kvr/gui/workflow/fraauftragplainstep.h"

#include "business/cart/auftragcustomsavegameexportcontroller.h"
#include "gui/skin/skinguibutton.h"
#include "settings/application/applicationsettings.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

TFraAuftragPlainStep::TFraAuftragPlainStep(QWidget* parent, const QString& name, const QString& className,
                                           const QString& skinFile, const QString& title, int buttons)
    : TFraAuftragTask(parent), m_className(className), m_title(title), m_buttons(buttons)
{
    setObjectName(name);
    SetSkinFile(skinFile);
    hide();
}

void TFraAuftragPlainStep::CreateSkinControls()
{
    AddSkinLabel(QStringLiteral("lblTitle"), m_title, true, taLeftJustify);
    if (m_buttons & bPrevious)
        AddSkinButton(QStringLiteral("btnPrevious"), [this] { Fire(OnPrevious); });
    if (m_buttons & bNext)
        AddSkinButton(QStringLiteral("btnNext"), [this] { Fire(OnNext); });
    // Done uses the same skin button as next, so a page passes only one of the two bits.
    if (m_buttons & bDone)
        AddSkinButton(QStringLiteral("btnNext"), [this] { Fire(OnDone); });
    // This event carries a text argument besides the page, so it cannot go through Fire and needs
    // its own test for an unset handler.
    if (m_buttons & bAddFiles)
        AddSkinButton(QStringLiteral("btnAddFiles"), [this] {
            if (OnAddFiles)
                OnAddFiles(*this, QString());
        });
}

void TFraAuftragPlainStep::CloseQuery(bool closing, bool& canClose)
{
    TFraAuftragTask::CloseQuery(closing, canClose);
    if (!closing || !m_savesCart || !IsTaskVisible() || !Auftrag())
        return;
    SaveCartForNextStart(canClose);
}

void TFraAuftragPlainStep::SaveCartForNextStart(bool& canClose)
{
    try {
        TAuftragCustomSaveGameExportController().Execute(*Auftrag(), false);
    } catch (const SilentAbort&) {
        // A cancel is a refusal by the user and not an error, so it alone keeps the program open.
        canClose = false;
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Fehler beim Speichern des Warenkorbs.");
        if (TApplicationSettings::HasInstance())
            TApplicationSettings::Instance().HandleException(text, e, false, TExceptionKind::Error);
        else
            TLogFile::Instance().Log(text + ' ' + ExceptionMessage(e), TLogLevel::Error);
    }
}

void TFraAuftragPlainStep::DropFiles(const QStringList& files)
{
    TLogFile::Instance().Log(QStringLiteral("%1 files dropped on %2").arg(files.size()).arg(objectName()),
                             TLogLevel::Information);
    m_droppedFiles = files;
}

void TFraAuftragPlainStep::SetJobRunning(bool running)
{
    if (m_jobRunning == running)
        return;
    // The flag is stored before the event fires, so a handler that reads JobRunning sees the new
    // value.
    m_jobRunning = running;
    Fire(OnStateChanged);
}

} // namespace kvr
