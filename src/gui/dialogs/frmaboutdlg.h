#pragma once

// The skinned about dialog.

#include <memory>

#include <QDialog>

#include "gui/skinloader/skinhost.h"

namespace kvr {

class IUrlOpener;
class TSkinController;
class TSkinGuiPaintbox;

/// The texts the about dialog shows.
struct TAboutValues
{
    QString program;
    QString company;
    QString homepage;
    QString version;
    QString distribution;
    QString system;
    QString haendler;
    QString preisliste;

    /// Read from the application settings, the dealer list and the catalogue; what is not loaded stays empty.
    static TAboutValues FromSettings();
    /// "<dealer list version> / <central lab id><dealer id>", the ids with four digits each.
    static QString HaendlerText(const QString& listVersion, int zentraleId, int haendlerId);
};

/// The about dialog "Info": the skin file "layout_about.xml" places its skin button btnOk and its
/// transparent labels on the paint box "pbxSkinGui"; a click on the homepage opens it in the browser.
class TFrmAboutDlg : public QDialog, public ISkinHost
{
public:
    /// `skinFolder` holds the layout and its pictures; `opener` takes the homepage link.
    TFrmAboutDlg(const TAboutValues& values, const QString& skinFolder, IUrlOpener& opener,
                 QWidget* parent = nullptr);
    ~TFrmAboutDlg() override;

    /// Shows the dialog modally.
    int Execute() { return exec(); }
    /// The program's own credit line.
    static QString CreditText();

    TSkinGuiPaintbox& PaintBox() { return *m_pbxSkinGui; }
    QWidget* SkinWidget() override { return this; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateSkinControls();
    void AddButton(const QString& name);
    void AddLabel(const QString& name, int pointSize, const QString& caption, bool wordWrap = false);

    TAboutValues m_values;
    IUrlOpener& m_opener;
    TSkinGuiPaintbox* m_pbxSkinGui = nullptr;
    std::unique_ptr<TSkinController> m_controller;
};

} // namespace kvr
