#pragma once

// The offer to order pictures as a bound book.

#include <functional>
#include <memory>

#include <QDialog>

#include "gui/fileselection/auftragcustomartikelbookletcontroller.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kvr {

class TArtikelKatalog;
class TAuftragArtikelBookletComposer;

/// Shows the books the pictures would make and their surcharge, asks "JA" or "NEIN" and the cover text
/// (only characters a cover can carry), and answers Yes, No or Cancel.
class TFrmAuftragCustomArtikelBookletDlg : public QDialog
{
public:
    using Answer = TAuftragCustomArtikelBookletController::Answer;
    using Positions = TAuftragCustomArtikelBookletController::Positions;

    TFrmAuftragCustomArtikelBookletDlg(std::shared_ptr<const TArtikelKatalog> katalog, QString tempFolder,
                                       QString artikelFolder, QWidget* parent = nullptr);
    ~TFrmAuftragCustomArtikelBookletDlg() override;

    /// Composes the books of `positions` in preview with its own composer, which must agree with
    /// `composer`, and fills the texts; `currency` names the money of the surcharge.
    void Initialize(const TAuftragArtikelBookletComposer& composer, const TAuftrag& auftrag,
                    const Positions& positions, const QString& currency);
    QString GetTitle() const;
    Answer GetAnswer() const { return m_answer; }
    /// "Details zum Produkt" opens the cover article's page through this (nothing unless set).
    void SetOnDetails(std::function<void(const QString& coverNumber)> details)
    {
        m_onDetails = std::move(details);
    }

    /// Validates and closes with the answer; stays open after a validator message.
    void btnOKClick();

    static Answer Ask(const TAuftragArtikelBookletComposer& composer, const TAuftrag& auftrag,
                      const Positions& positions, std::shared_ptr<const TArtikelKatalog> katalog,
                      const QString& tempFolder, const QString& artikelFolder, const QString& currency,
                      const std::function<void(const QString&)>& details, QWidget* parent, QString& title);

    QRadioButton& Yes() const { return *m_chkYes; }
    QRadioButton& No() const { return *m_chkNo; }
    QLineEdit& Title() const { return *m_edtTitle; }
    QLabel& OrderInfoTarget() const { return *m_lblOrderInfoTarget; }
    QLabel& AufpreisValue() const { return *m_lblOrderInfoAufpreisValue; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateTitleEnabled();

    std::shared_ptr<const TArtikelKatalog> m_katalog;
    QString m_tempFolder;
    QString m_artikelFolder;
    std::unique_ptr<TAuftragArtikelBookletComposer> m_preview;
    QString m_coverNumber;
    QLabel* m_imgPreview;
    QLabel* m_lblImageToTarget;
    QLabel* m_lblOrderInfoTarget;
    QLabel* m_lblOrderInfoAufpreisTitle;
    QLabel* m_lblOrderInfoAufpreisValue;
    QLabel* m_lblProjektTitle;
    QLineEdit* m_edtTitle;
    QRadioButton* m_chkYes;
    QRadioButton* m_chkNo;
    QPushButton* m_btnDetails;
    QPushButton* m_btnOK;
    QPushButton* m_btnCancel;
    Answer m_answer = Answer::Cancel;
    std::function<void(const QString&)> m_onDetails;
};

} // namespace kvr
