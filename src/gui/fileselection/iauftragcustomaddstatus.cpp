/*
 * Puts the status window of the dialogs folder behind the interface that adding files reports to,
 * by passing each call straight on to it.
 */
#include "gui/fileselection/iauftragcustomaddstatus.h"

#include "gui/dialogs/frmstatus.h"

namespace kvr {

namespace {

/// The status popup of the dialogs folder behind the add seam.
class StatusWindow : public IAuftragCustomAddStatus
{
public:
    // Shown on construction and owned by value, so the popup lives exactly as long as the object
    // the caller holds.
    StatusWindow() { m_window.Show(); }
    void SetTitle(const QString& title) override { m_window.SetTitle(title); }
    void SetStatusText(const QString& text) override { m_window.SetStatusText(text); }
    void SetProgress(int percent) override { m_window.SetProgress(percent); }
    void ShowImage(const QString& fileName) override { m_window.ChangeImage(fileName, nullptr, false); }
    void Repaint() override { m_window.repaint(); }

private:
    TFrmStatus m_window;
};

} // namespace

std::unique_ptr<IAuftragCustomAddStatus> CreateAuftragCustomAddStatusWindow()
{
    return std::make_unique<StatusWindow>();
}

} // namespace kvr
