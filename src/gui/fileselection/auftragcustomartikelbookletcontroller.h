#pragma once

// The offer to order the pictures just added as bound books.

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

class QWidget;

namespace kvr {

class TArtikelKatalog;
class TAuftrag;
class TAuftragArtikelBookletComposer;
class TAuftragFilenameNummernkreis;
class TAuftragPositionBild;

/// When the pictures added in this visit of the file selection (and the marked tiles) qualify for a
/// booklet the catalogue suggests, asks the customer and replaces them by the books: covers and pages
/// appended and priced, the prints and their working copies removed.
class TAuftragCustomArtikelBookletController
{
public:
    enum class Answer
    {
        Yes,
        No,
        Cancel,
    };

    /// A tile of the position list in its order.
    struct TTile
    {
        TAuftragPositionBild* position;
        bool selected;
    };

    using Positions = std::vector<std::shared_ptr<TAuftragPositionBild>>;
    /// Shows the offer for the composer's booklet; `title` receives the cover text.
    using Dialog = std::function<Answer(const TAuftragArtikelBookletComposer& composer,
                                        const TAuftrag& auftrag, const Positions& positions, QString& title)>;

    /// Copies go to `tempFolder`; the covers' pictures are in `artikelFolder`.
    TAuftragCustomArtikelBookletController(std::shared_ptr<const TArtikelKatalog> katalog, QString tempFolder,
                                           QString artikelFolder, TAuftragFilenameNummernkreis& counter);
    ~TAuftragCustomArtikelBookletController();

    QString ClassName() const { return QStringLiteral("TAuftragCustomArtikelBookletController"); }
    void SetDialog(Dialog dialog) { m_dialog = std::move(dialog); }
    /// The money the offer names the surcharge in.
    void SetCurrency(const QString& currency) { m_currency = currency; }
    /// How the offer's "Details zum Produkt" shows the cover article (nothing unless set).
    void SetOnDetails(std::function<void(const QString& coverNumber)> details)
    {
        m_onDetails = std::move(details);
    }
    /// The window that takes no input while the books are made; may be null.
    void SetBlockedWindow(QWidget* window) { m_blocked = window; }

    /// Cancel in the offer raises the silent abort "Cancelled booklet before generating".
    void Execute(const std::vector<TTile>& tiles, TAuftrag& auftrag, const QStringList& rememberedGuids);
    bool BookletsMade() const { return m_bookletsMade; }

    /// The positions of the tiles not remembered from the step's start, or selected, in tile order.
    static Positions NewPositions(const std::vector<TTile>& tiles, const TAuftrag& auftrag,
                                  const QStringList& rememberedGuids);

private:
    void RemoveSources(TAuftrag& auftrag, const Positions& sources) const;

    std::shared_ptr<const TArtikelKatalog> m_katalog;
    QString m_tempFolder;
    QString m_artikelFolder;
    TAuftragFilenameNummernkreis& m_counter;
    std::unique_ptr<TAuftragArtikelBookletComposer> m_composer;
    Dialog m_dialog;
    QWidget* m_blocked = nullptr;
    QString m_currency;
    std::function<void(const QString&)> m_onDetails;
    bool m_bookletsMade = false;
};

} // namespace kvr
