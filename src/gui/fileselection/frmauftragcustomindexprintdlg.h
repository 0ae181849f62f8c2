#pragma once

// The question which pictures an index print shows and how.

#include <QDialog>

#include "business/indexprint/indexprintselection.h"

class QCheckBox;
class QLabel;
class QRadioButton;

namespace kvr {

/// Asks for the source of the index print (current folder or cart, all or only the marked files), the
/// grid format and the disc cover, and shows how many pictures that gives.
class TFrmAuftragCustomIndexPrintDlg : public QDialog
{
public:
    /// Starts with `selection`'s lists on `source`.
    TFrmAuftragCustomIndexPrintDlg(const TIndexPrintSelection& selection, TIndexPrintSelection::Source source,
                                   QWidget* parent = nullptr);

    const TIndexPrintSelection& Selection() const { return m_selection; }

    /// The dialog's answer: false when the user cancelled.
    static bool Ask(TIndexPrintSelection& selection, TIndexPrintSelection::Source source, QWidget* parent);

    QRadioButton& Verzeichnis() const { return *m_rbVerzeichnis; }
    QRadioButton& Auftrag() const { return *m_rbAuftrag; }
    QCheckBox& MarkierungOnly() const { return *m_chkMarkierungOnly; }
    QRadioButton& FormatButton(int format) const { return *m_rbFormat[format]; }
    QCheckBox& CdCover() const { return *m_chkCDCover; }
    QLabel& BildAnzahl() const { return *m_lblBildAnzahl; }

private:
    void SourceClicked(TIndexPrintSelection::Source source);
    void MarkedOnlyClicked();
    void Show();

    TIndexPrintSelection m_selection;
    QRadioButton* m_rbVerzeichnis;
    QRadioButton* m_rbAuftrag;
    QCheckBox* m_chkMarkierungOnly;
    QLabel* m_lblBildAnzahl;
    QRadioButton* m_rbFormat[4];
    QCheckBox* m_chkCDCover;
};

} // namespace kvr
