#pragma once

// A step of the order whose own page is not built yet.

#include <QStringList>

#include "gui/workflow/fraauftragtask.h"

namespace kvr {

/// A plain step page of the order: its skin with a title and the buttons that move the order on. It
/// keeps what the order frame hands it (browse folder, article filter) and reports its job as idle.
class TFraAuftragPlainStep : public TFraAuftragTask
{
public:
    /// The buttons a page has; each fires the step event of the same name.
    enum TButton
    {
        bPrevious = 1,
        bNext = 2,
        bDone = 4,
        bAddFiles = 8,
    };

    TFraAuftragPlainStep(QWidget* parent, const QString& name, const QString& className,
                         const QString& skinFile, const QString& title, int buttons);

    QString ClassName() const override { return m_className; }
    void CreateSkinControls() override;
    /// The cart saves itself for the next start when the program closes while it is shown; a cancel
    /// in the save question refuses the closing.
    void CloseQuery(bool closing, bool& canClose) override;
    void SetSavesCartOnClose(bool value) { m_savesCart = value; }
    /// Files dropped onto the page (the file selection's), kept for its own page to add.
    void DropFiles(const QStringList& files);
    const QStringList& DroppedFiles() const { return m_droppedFiles; }

    /// Whether the page's job runs: the working pages report one through their buttons.
    bool JobRunning() const { return m_jobRunning; }
    void SetJobRunning(bool running);
    /// Whether the order was registered with the lab and carries its number (the overview).
    bool HasOrderNumber() const { return m_hasOrderNumber; }
    void SetHasOrderNumber(bool value) { m_hasOrderNumber = value; }

    QString BrowseDirectory;
    /// The product groups the file selection offers, and the article it preselects.
    QStringList GroupFilter;
    QString PreselectedArtikel;

protected:
    /// Saves the order's cart for the next start (the program is closing); a cancel in the save
    /// question refuses the closing, an error is reported and lets it close.
    void SaveCartForNextStart(bool& canClose);

private:
    QString m_className;
    QString m_title;
    int m_buttons = 0;
    bool m_jobRunning = false;
    bool m_hasOrderNumber = false;
    bool m_savesCart = false;
    QStringList m_droppedFiles;
};

} // namespace kvr
