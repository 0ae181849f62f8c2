#pragma once

// The price list dialog.

#include <functional>
#include <memory>
#include <optional>

#include <QDialog>
#include <QStringList>

#include "business/catalogue/haendler.h"
#include "gui/explorer/artikeldetailsexplorer.h"
#include "gui/pricelist/preisliste.h"

class QLabel;
class QPushButton;
class QTreeView;

namespace kvr {

class TArtikelKatalog;
class TPreislisteModel;

/// What the price list shows: the catalogue, the dealer it is priced for, the currency, the skin's
/// layout file and the details pages' folder.
struct TPreislisteQuelle
{
    std::shared_ptr<const TArtikelKatalog> katalog;
    THaendler haendler;
    QString currency;
    QString styleFile;
    QString detailsFolder;
    QString programFolder;

    /// The running program's catalogue, the user's dealer, the version settings' currency and the
    /// program folder's skin\layout_preisliste.xml and artikel folder.
    static TPreislisteQuelle FromApplication();
};

/// "Preisliste": the catalogue's prices for the user's dealer by article group, with promotions,
/// quantity steps and an "i" for articles with a details page, which "Info" or a double-click opens.
class TFrmPreisliste : public QDialog
{
public:
    using TDetailsOpener = std::function<void(const QString& detailsFile)>;

    explicit TFrmPreisliste(TPreislisteQuelle quelle, QWidget* parent = nullptr);
    ~TFrmPreisliste() override;

    /// Lists every article, or only those of `artikelNummern`.
    void Fill(const std::optional<QStringList>& artikelNummern = std::nullopt);
    /// Shows the current row's details page when the row has an article number.
    void btnDetailsClick();

    /// Replaces the help window that shows a details page (tests).
    void SetDetailsOpener(TDetailsOpener opener) { m_detailsOpener = std::move(opener); }

    TPreislisteModel& Model() { return *m_model; }
    QTreeView& Grid() { return *m_grid; }
    const TPreisliste& Preisliste() const { return m_preisliste; }

    /// Shows the price list of every article modally over `parent`.
    static void Execute(QWidget* parent);
    /// Shows modally the price list of only the articles whose numbers `artikelNummern` lists (one
    /// comma-separated text, as plugins pass it).
    static void ExecuteForArtikel(QWidget* parent, const QString& artikelNummern);

private:
    void ShowDetails(const QModelIndex& index);
    void OpenHelp(const QString& detailsFile);

    TPreislisteQuelle m_quelle;
    TArtikelDetailsExplorer m_details;
    TPreisliste m_preisliste;
    std::unique_ptr<TPreislisteModel> m_model;
    TDetailsOpener m_detailsOpener;
    QTreeView* m_grid = nullptr;
    QPushButton* m_btnDetails = nullptr;
};

} // namespace kvr
