#pragma once

// The drop-down from which the customer chooses the article of a set of images.

#include <functional>
#include <memory>

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;

namespace kvr {

class TArtikel;
class TArtikelBrowserModel;
class TArtikelKatalog;
class TAuftrag;

/// Chooses an article of the catalogue: the articles that fit the order's product line and the step's
/// groups, under their group headers, with name and price. A header cannot be chosen: picking one
/// leaves nothing chosen. Read-only, it shows the chosen article's name in a plain box instead.
class TFraArtikelBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit TFraArtikelBrowser(QWidget* parent = nullptr);
    ~TFraArtikelBrowser() override;

    /// The catalogue the rows and lookups come from; call SetAuftrag afterwards to refill.
    void SetKatalog(std::shared_ptr<const TArtikelKatalog> katalog);
    /// Keeps the order (not owned; null is an order without a product line) and the group ids the
    /// step allows (empty: all), and refills the rows. What was chosen is dropped.
    void SetAuftrag(const TAuftrag* auftrag, const QStringList& groupFilter = {});

    /// The chosen article number; empty when nothing is chosen.
    QString ArtikelNr() const;
    /// The chosen article of the catalogue; the empty article when nothing is chosen. Never null.
    std::shared_ptr<const TArtikel> GetArtikel() const;
    /// The catalogue's article of that number, listed or not; the empty article when none. Never null.
    std::shared_ptr<const TArtikel> FindArtikel(const QString& artikelNr) const;
    /// Chooses the article of that number; false, with nothing chosen, when it is not listed.
    bool SelectArtikel(const QString& artikelNr);
    /// Chooses the default article of the order's product line, else the catalogue's; when its group
    /// is not allowed, the first article of an allowed group; nothing when it is not listed.
    void SelectDefaultArtikel();
    bool IsGroupAllowed(const QString& gruppe) const;
    /// Warns with `message` and aborts silently when no article is chosen.
    void ValidateArtikel(const QString& message);

    bool IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    /// Called after every change of the choice, also when a picked header was cleared.
    void SetOnArtikelChanged(std::function<void()> handler) { m_onArtikelChanged = std::move(handler); }

    QComboBox& Combo() const { return *m_combo; }
    QLineEdit& ReadOnlyEdit() const { return *m_edit; }
    const TArtikelBrowserModel& Model() const { return *m_model; }

private:
    void CurrentChanged(int row);
    void ShowName(const QString& artikelNr);
    void Choose(int row);

    std::shared_ptr<const TArtikelKatalog> m_katalog;
    const TAuftrag* m_auftrag = nullptr;
    QStringList m_groupFilter;
    TArtikelBrowserModel* m_model;
    QComboBox* m_combo;
    QLineEdit* m_edit;
    bool m_readOnly = false;
    bool m_clearing = false;
    int m_lastRow = -1;
    std::function<void()> m_onArtikelChanged;
};

} // namespace kvr
