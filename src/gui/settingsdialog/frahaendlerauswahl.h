#pragma once

// The dealer page of the settings: the chosen dealer, the dealer search and the delivery choice.

#include <functional>
#include <memory>

#include <QString>
#include <QWidget>

#include "business/catalogue/haendler.h"
#include "business/catalogue/haendlerlist.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace kvr {

class THaendlerGridAdapter;
class THaendlerGridFilter;
class TUserSettings;

/// Whether the distribution sends orders by post, and the dealer that stands for it.
struct THaendlerPostalOffer
{
    bool active = false;
    int dealerId = 0;
};

/// Lets the customer choose a dealer from the dealer list by place, zip and delivery type (or by
/// number after "**"), and, where the dealer offers both, pick-up or postal delivery. The choice is
/// kept in a copy until SaveDealer hands it to the user settings being edited.
class TFraHaendlerAuswahl : public QWidget
{
public:
    TFraHaendlerAuswahl(TUserSettings& settings, std::shared_ptr<const THaendlerList> dealers,
                        THaendlerPostalOffer postal, QWidget* parent = nullptr);
    ~TFraHaendlerAuswahl() override;

    /// The chosen dealer of the settings and its delivery (`shopWithPostal`), the search box's start
    /// and a first search.
    void LoadDealers(bool shopWithPostal);
    /// Runs the search of the search fields; "**" and a number in the place field choose that dealer.
    void Search();
    /// Chooses the dealer `text` names by number, internal dealers included; raises
    /// "<text> ist keine gültige Händlernummer" or "Es wurde kein Händler mit der Nr. <text> gefunden".
    void SelectDealerByNumber(const QString& text);
    /// Chooses the dealer that stands for postal delivery.
    void SelectPostalDealer();
    /// Shows or hides the search (hidden with exactly one dealer), the postal button and the delivery choice.
    void UpdateLayout();
    /// False with the message when no dealer or no delivery is chosen.
    bool ValidateDealer(QString& message) const;
    /// Hands the choice to the settings; a row only selected in the grid counts as chosen while the
    /// stored dealer was not changed otherwise. Without a dealer the page is brought to the front and
    /// the save ends silently.
    void SaveDealer(bool& shopWithPostal);

    /// The dealer chosen on the page (empty when none).
    const THaendler& Dealer() const { return m_dealer; }
    QTableView& Grid() const { return *m_grid; }
    THaendlerGridFilter& Filter() const { return *m_filter; }
    QLineEdit& ZipField() const { return *m_zip; }
    QLineEdit& PlaceField() const { return *m_place; }
    QComboBox& TypeBox() const { return *m_typ; }
    QRadioButton& PostalRadio() const { return *m_postal; }
    QPushButton& SearchButton() const { return *m_search; }

    /// Called after the customer chose another dealer.
    std::function<void()> OnDealerChanged;
    /// Brings the page to the front.
    std::function<void()> OnShowPage;

private:
    void BuildControls();
    void ShowDealer();
    void TakeDealer(const THaendler* haendler);
    void GridDoubleClicked(const QModelIndex& index);
    const THaendler* SelectedRowDealer() const;
    void DealerChanged();

    TUserSettings& m_settings;
    THaendlerPostalOffer m_postalOffer;
    THaendler m_dealer;
    THaendlerGridAdapter* m_adapter = nullptr;
    THaendlerGridFilter* m_filter = nullptr;

    QLineEdit* m_name = nullptr;
    QLineEdit* m_name2 = nullptr;
    QLineEdit* m_street = nullptr;
    QLineEdit* m_dealerZip = nullptr;
    QLineEdit* m_city = nullptr;
    QRadioButton* m_shop = nullptr;
    QRadioButton* m_postal = nullptr;
    QWidget* m_searchArea = nullptr;
    QLabel* m_typLabel = nullptr;
    QComboBox* m_typ = nullptr;
    QLineEdit* m_zip = nullptr;
    QLineEdit* m_place = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_postalButton = nullptr;
    QTableView* m_grid = nullptr;
    QWidget* m_hints = nullptr;
};

} // namespace kvr
