/*
 * Runs the export of an order into a folder as a thin page around
 * TFinishDirectoryExportController. Clicks, keys and close queries go down to the controller; it
 * answers through the callbacks set in the constructor, which fire the page's events or call
 * UpdateControls, and it reads and writes the three edits through EditFields. CreateSkinControls
 * supplies the buttons and the thumbnail, ShowTask hands over the order and starts the
 * controller's display. The page keeps no export state of its own: what is visible or enabled is
 * derived from Controls() each time.
 */
#include "app/kvr/gui/finish/fraauftragfinishdirectoryexport.h"

#include <QDir>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

#include "gui/dialogs/fileopenrules.h"
#include "gui/dialogs/frmfileopendialog.h"
#include "gui/finish/finishdirectoryexportcontroller.h"
#include "gui/finish/frastatusgrid.h"
#include "gui/skin/skinguibitmap.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skinloader/skincontroller.h"
#include "system/exception.h"

namespace kvr {

namespace {

/// The page's three edits as the controller sees them.
class EditFields : public IDirectoryExportFields
{
public:
    // The order of the three pointers must match the values of TField, which index the array
    // directly.
    EditFields(QLineEdit& haendler, QLineEdit& auftrag, QLineEdit& verzeichnis)
        : m_edits{&haendler, &auftrag, &verzeichnis}
    {
    }
    QString Text(TField field) const override { return m_edits[field]->text(); }
    void SetText(TField field, const QString& text) override { m_edits[field]->setText(text); }
    // A hidden edit cannot take the keyboard focus, so it is made visible first.
    void Focus(TField field) override
    {
        m_edits[field]->setVisible(true);
        m_edits[field]->setFocus(Qt::OtherFocusReason);
    }
    // isHidden looks at the edit's own hide state. isVisible would also be false while the page
    // around it is not shown yet, although the edit itself is switched on.
    bool IsVisible(TField field) const override { return !m_edits[field]->isHidden(); }

private:
    QLineEdit* m_edits[3];
};

QLineEdit* NewEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

// The member order in the class matters here: m_fields takes references to the edits, and the
// controller takes references to the grid and m_fields, so these must exist before it.
TFraAuftragFinishDirectoryExport::TFraAuftragFinishDirectoryExport(QWidget* parent, const QString& name,
                                                                   const QString& className,
                                                                   const QString& skinFile,
                                                                   const QString& title, int buttons)
    : TFraAuftragPlainStep(parent, name, className, skinFile, title, buttons), m_pageTitle(title),
      m_grid(new TFraStatusGrid(this)), m_edtHaendlerNr(NewEdit(this, QStringLiteral("edtHaendlerNr"))),
      m_edtAuftragNr(NewEdit(this, QStringLiteral("edtAuftragNr"))),
      m_edtVerzeichnis(NewEdit(this, QStringLiteral("edtVerzeichnis"))),
      m_fields(std::make_unique<EditFields>(*m_edtHaendlerNr, *m_edtAuftragNr, *m_edtVerzeichnis)),
      m_controller(std::make_unique<TFinishDirectoryExportController>(*m_grid, *m_fields))
{
    m_grid->setObjectName(QStringLiteral("GrdStatus"));
    // The limit holds for typed and for set text: a longer number is cut to its first six
    // characters.
    m_edtHaendlerNr->setMaxLength(6);
    // The two number edits pass their key presses through eventFilter, so the controller sees a
    // character before the edit does; the folder edit is not filtered.
    m_edtHaendlerNr->installEventFilter(this);
    m_edtAuftragNr->installEventFilter(this);
    m_controller->SetPicture(&m_picture);
    m_controller->UpdateHistory = [this] { UpdateHistory(); };
    m_controller->OnNext = [this] { Fire(OnNext); };
    m_controller->OnPrevious = [this] { Fire(OnPrevious); };
    m_controller->OnStateChanged = [this] { Fire(OnStateChanged); };
    m_controller->OnControlsChanged = [this] { UpdateControls(); };
}

// m_picture is declared after m_controller and would therefore be destroyed before it, while the
// controller still holds its address. The explicit reset turns that order round.
TFraAuftragFinishDirectoryExport::~TFraAuftragFinishDirectoryExport()
{
    // The exporter reports to this page until it is gone.
    m_controller.reset();
}

void TFraAuftragFinishDirectoryExport::CreateSkinControls()
{
    AddSkinLabel(QStringLiteral("lblTitle"), m_pageTitle, true, taLeftJustify);
    m_btnNext = AddSkinButton(QStringLiteral("btnNext"), [this] { GuardEntry([this] { btnNextClick(); }); });
    m_btnPrevious =
        AddSkinButton(QStringLiteral("btnPrevious"), [this] { GuardEntry([this] { btnPreviousClick(); }); });
    // Retry takes the same path as Next; the controller decides by its own state what Next means.
    m_btnRetry =
        AddSkinButton(QStringLiteral("btnRetry"), [this] { GuardEntry([this] { btnNextClick(); }); });
    m_btnCancel =
        AddSkinButton(QStringLiteral("btnCancel"), [this] { GuardEntry([this] { btnCancelClick(); }); });
    m_btnDirectorySelect = AddSkinButton(QStringLiteral("btnDirectorySelect"),
                                         [this] { GuardEntry([this] { btnDirectorySelectClick(); }); });
    m_thumbnail = AddSkinBitmap(QStringLiteral("imgProgressThumbnail"));
    // The picture object was given to the controller in the constructor, but it has a bitmap to
    // draw into only from here on.
    m_picture.SetBitmap(m_thumbnail);
}

void TFraAuftragFinishDirectoryExport::ShowTask()
{
    TFraAuftragPlainStep::ShowTask();
    if (TSkinController* controller = SkinController())
        m_grid->LoadSkinImages(*controller);
    // Hides a picture left over from an earlier showing of the page.
    if (m_thumbnail)
        m_thumbnail->SetVisible(false);
    // Set even when the order is null, so that the controller does not keep the order of an
    // earlier showing.
    m_controller->SetAuftrag(Auftrag());
    // Without an order (a frame still being set up) the page only shows.
    if (!Auftrag())
        return;
    UpdateControls();
    m_controller->Show();
}

// The task answers first, then the controller gets the same flag and can still change the answer,
// for instance while an export is active.
void TFraAuftragFinishDirectoryExport::CloseQuery(bool closing, bool& canClose)
{
    TFraAuftragTask::CloseQuery(closing, canClose);
    m_controller->CloseQuery(canClose);
}

// The shortcut is marked as handled only if the controller really started a scan; otherwise
// handled keeps the value it came with and the key can be used elsewhere.
void TFraAuftragFinishDirectoryExport::HandleShortCut(const QKeySequence& shortCut, bool& handled)
{
    if (shortCut == QKeySequence(Qt::CTRL | Qt::Key_A) && m_controller->ScanStart())
        handled = true;
}

bool TFraAuftragFinishDirectoryExport::IsExportActive() const
{
    return m_controller->IsExportActive();
}

bool TFraAuftragFinishDirectoryExport::IsCancelEnabled() const
{
    return m_controller->IsCancelEnabled();
}

void TFraAuftragFinishDirectoryExport::btnNextClick()
{
    m_controller->Next();
}

void TFraAuftragFinishDirectoryExport::btnCancelClick()
{
    m_controller->Cancel();
}

void TFraAuftragFinishDirectoryExport::btnPreviousClick()
{
    m_controller->Previous();
}

void TFraAuftragFinishDirectoryExport::btnDirectorySelectClick()
{
    TFrmFileOpenDialog dialog(window());
    dialog.SetSelectionKind(TFileOpenRules::SelectDirectory);
    const QString current = m_edtVerzeichnis->text().trimmed();
    // An empty or blank folder field leaves the dialog at its own start directory.
    if (!current.isEmpty())
        dialog.SetInitialDirectory(current);
    dialog.ApplyOptions();
    // A cancelled dialog leaves the field as it was. Native separators turn "C:/Export/Neu" into
    // "C:\Export\Neu" on Windows.
    if (dialog.exec() == QDialog::Accepted)
        m_edtVerzeichnis->setText(QDir::toNativeSeparators(dialog.GetDirectory()));
}

// Brings the edits and buttons in line with the controller's present state. It runs from ShowTask
// and whenever the controller reports a change, so it must stay cheap to repeat and free of side
// effects on the export.
void TFraAuftragFinishDirectoryExport::UpdateControls()
{
    // reset() empties the pointer before it deletes the controller, so a report sent during the
    // destruction finds null here and is dropped.
    if (!m_controller)
        return;
    const TFinishDirectoryExportController::TControls controls = m_controller->Controls();
    m_edtHaendlerNr->setVisible(controls.OrderDataVisible);
    m_edtAuftragNr->setVisible(controls.OrderDataVisible);
    m_edtVerzeichnis->setVisible(controls.UserDefinedVisible);
    const auto show = [](const std::shared_ptr<TSkinGuiButton>& button, bool visible, bool enabled) {
        // The button pointers are null until CreateSkinControls has run, and a report may come
        // earlier.
        if (!button)
            return;
        button->SetVisible(visible);
        button->SetEnabled(enabled);
    };
    show(m_btnDirectorySelect, controls.UserDefinedVisible, controls.UserDefinedVisible);
    show(m_btnNext, controls.NextVisible, controls.NextVisible);
    show(m_btnRetry, controls.RetryVisible, controls.RetryVisible);
    show(m_btnCancel, controls.CancelVisible, controls.CancelVisible);
    // Previous is only enabled or disabled here; unlike the other buttons its visibility is left
    // alone.
    if (m_btnPrevious)
        m_btnPrevious->SetEnabled(controls.PreviousEnabled);
    // A visible Cancel button stands for a running export, so the same flag tells the base whether
    // a job is running.
    SetJobRunning(controls.CancelVisible);
}

bool TFraAuftragFinishDirectoryExport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_edtHaendlerNr || watched == m_edtAuftragNr)) {
        // Keys such as the arrows carry no text and go straight to the edit. A single character is
        // offered to the controller; if it takes it, returning true keeps the character out of the
        // edit, otherwise the edit handles it as usual.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1 && m_controller->KeyPress(text.at(0)))
            return true;
    }
    return TFraAuftragPlainStep::eventFilter(watched, event);
}

} // namespace kvr
