#pragma once

// The order frame: the steps of one order and the switching between them.

#include <array>
#include <functional>
#include <memory>

#include <QString>
#include <QWidget>

#include "settings/user/usersettings.h"

class QKeySequence;

namespace kvr {

class TAuftrag;
class TFraAuftragPlainStep;
class TFraAuftragTask;
class TFraAuftragTaskOfflineModeIndicator;
class TFraCommandControllerKvr;

/// What the order state is computed from: which step is visible and how far its job is.
struct TAuftragStepStates
{
    bool uebersichtVisible = false;
    bool hasOrderNumber = false;
    bool uploadVisible = false;
    bool uploadCancelEnabled = false;
    bool burnVisible = false;
    bool burnNextEnabled = true;
    bool exportVisible = false;
    bool exportCancelEnabled = false;
};

/// 2 while a finish job runs, 1 on the registered overview or an idle working page, else 0; tested in
/// the order overview, upload page, burn page, export page.
int AuftragState(const TAuftragStepStates& states);

/// The order being assembled with its nine steps, of which one is shown at a time; it switches steps in
/// answer to their events and enables the program-wide commands by the order state.
class TFraAuftrag : public QWidget
{
public:
    /// The steps in their fixed order, the order of every loop over them.
    enum TStep
    {
        stWarenkorb,
        stCustom,
        stUebersicht,
        stFinishUpload,
        stFinishUpload2,
        stFinishBurnCd,
        stFinishBurnCd2,
        stFinishDirectoryExport,
        stFinishDirectoryExport2,
        stCount
    };

    explicit TFraAuftrag(QWidget* parent = nullptr);
    ~TFraAuftrag() override;

    static QString ClassName() { return QStringLiteral("TFraAuftrag"); }

    TFraAuftragPlainStep& Step(TStep step) const { return *m_steps[step]; }
    /// Reads every step's skin from `folder` instead of the program's skin folder.
    void SetSkinFolder(const QString& folder);

    /// The main window's controller and indicator (not owned; either may be null).
    void SetCommandController(TFraCommandControllerKvr* controller) { m_controller = controller; }
    void SetOfflineIndicator(TFraAuftragTaskOfflineModeIndicator* indicator) { m_indicator = indicator; }
    /// A finished-order file imported at the next Initialize, once.
    void SetImportFile(const QString& file) { m_importFile = file; }
    /// The transport medium the overview's next goes by; the user settings' unless set.
    void SetTransportMediaSource(std::function<TTransportMedia()> source)
    {
        m_transportMedia = std::move(source);
    }

    TAuftrag* Auftrag() const { return m_auftrag.get(); }

    /// Starts a new order: restores the saved cart or imports the finished order, shows the cart.
    void Initialize();
    /// The first visible step in step order, or null.
    TFraAuftragTask* GetActiveTask() const;
    int GetAuftragState() const;
    /// Switches the program-wide commands by the order state; the order of the calls matters.
    void UpdateCommandStates();
    /// Asks the editing and working steps in turn, then stores the browse folder.
    void CloseQuery(bool closing, bool& canClose);
    void StoreBrowseDirectory(bool& canClose);
    void CancelAction();
    void HandleShortCut(const QKeySequence& shortCut, bool& handled);
    void ShowHelp();
    bool IsCustomTaskActive() const;
    /// A cart command; the cart runs no plugins yet.
    void ExecuteCommand(const QString& name, const QStringList& parameters);
    /// Files dropped on the main window's drop target, for the file selection.
    void DropFiles(const QStringList& files);
    /// The control the main window's drop target is bound to: the file selection's page.
    QWidget* GetDropTargetControl() const;
    void ResizeTasks();
    void RegisterTasksWithCommandController();
    void UnregisterTasksFromCommandController();
    void RegisterTasksWithSkinServer();
    void UnregisterTasksFromSkinServer();
    void SetAuftrag(TAuftrag* auftrag);

private:
    void ConnectTaskEvents();
    /// Shows `next`, then hides `previous`, then recomputes the commands.
    void Switch(TStep previous, TStep next, bool lockUpdates = false);
    void WarenkorbAddFiles(const QString& parameter);
    void UebersichtNext();
    void CreateTempFolder();
    void SkinServerChanged(void* sender);
    void RestoreCart();

    std::array<TFraAuftragPlainStep*, stCount> m_steps{};
    std::unique_ptr<TAuftrag> m_auftrag;
    QString m_importFile;
    TFraCommandControllerKvr* m_controller = nullptr;
    TFraAuftragTaskOfflineModeIndicator* m_indicator = nullptr;
    std::function<TTransportMedia()> m_transportMedia;
    bool m_skinServerRegistered = false;
};

} // namespace kvr
