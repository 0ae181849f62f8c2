#pragma once

// The program's main window.

#include <functional>
#include <memory>

#include <QMainWindow>
#include <QPointer>

#include "app/kvr/gui/workflow/fracommandcontrollerkvr.h"
#include "app/kvr/gui/workflow/mainwindowdialogs.h"

namespace kvr {

class TFraAuftrag;
class TFraAuftragTaskOfflineModeIndicator;
class TFraWelcome;

/// The only main window: the welcome page for the whole run with one order frame laid over it while an
/// order is assembled; every action reaches it as a program-wide skin command.
class TFrmMain : public QMainWindow
{
public:
    /// `dialogs` null: the program's own (TMainWindowDialogs).
    explicit TFrmMain(std::unique_ptr<IMainWindowDialogs> dialogs = {}, QWidget* parent = nullptr);
    ~TFrmMain() override;

    TFraCommandControllerKvr& CommandController() { return *m_controller; }
    TFraWelcome* Welcome() const { return m_welcome; }
    TFraAuftrag* AuftragFrame() const { return m_auftrag; }
    bool Started() const { return m_started; }
    bool Closing() const { return m_closing; }

    /// Reads the pages' skins from `folder` instead of the program's skin folder.
    void SetSkinFolder(const QString& folder) { m_skinFolder = folder; }
    /// Replaces the millisecond clock of the title progress (tests).
    void SetTickSource(std::function<qint64()> ticks) { m_ticks = std::move(ticks); }

    /// The start sequence, once: the welcome page, the commands, the title, the progress in the title,
    /// the settings at a first run.
    void StartUp();
    /// Replaces the current order (asking it first) by a new one, importing `importFile` when set.
    void NewAuftrag(const QString& importFile = QString());
    void ImportAuftrag();
    /// Lays a new order frame over the welcome page and starts its order (the checks of NewAuftrag done).
    void OpenAuftragFrame(const QString& importFile = QString());
    void CloseAuftrag();
    void WelcomeNext();
    /// State 0 starts a run, 2 ends it; in between the title shows the percentage after three seconds.
    void ProgressChanged(int state, int percent);
    /// The close query: asks the order frame; true when the program may close.
    bool QueryClose();
    /// The quit command: closes through the close query.
    void Quit();
    /// F1: the help of the visible page.
    void ShowHelp();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateWelcome();
    void ConnectCommands();
    void ShowSetup(int mode);
    void HelpCommand(const QStringList& parameters);
    void ResizePages();
    QRect OrderFrameBounds() const;
    /// Drag and drop of local files onto the order frame's drop target.
    bool DropTargetEvent(QEvent* event);

    std::unique_ptr<IMainWindowDialogs> m_dialogs;
    std::unique_ptr<TFraCommandControllerKvr> m_controller;
    std::unique_ptr<TFraAuftragTaskOfflineModeIndicator> m_indicator;
    QWidget* m_client = nullptr;
    TFraWelcome* m_welcome = nullptr;
    TFraAuftrag* m_auftrag = nullptr;
    QPointer<QWidget> m_dropTarget;
    QString m_skinFolder;
    std::function<qint64()> m_ticks;
    bool m_started = false;
    bool m_closing = false;
    bool m_closeGranted = false;
    bool m_centred = false;
    qint64 m_progressStart = 0;
    QString m_savedTitle;
};

} // namespace kvr
