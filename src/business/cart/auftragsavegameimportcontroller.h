#pragma once

// Restores the newest saved cart into the cart.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

namespace kvr {

class IStatusWindow;
class TArtikelKatalog;
class TAuftrag;
class TAuftragPositionBild;

/// A position that could not be restored.
struct TPositionImportError
{
    static constexpr std::uint8_t ArticleMissing = 0;
    static constexpr std::uint8_t FileMissing = 1;

    /// The position's name (missing article) or its file name (missing file).
    QString name;
    std::uint8_t kind = ArticleMissing;
};

/// Restores a saved cart into the cart's order: the product line, the delivery address and every
/// image position whose article still exists and whose file is still there, with its thumbnail. The
/// file-name counter continues after the highest number the restored files use.
class TAuftragSaveGameImportController
{
public:
    /// Called for every restored position that is not a page of a parent, with its thumbnail (empty
    /// for none); the cart adds its preview tile.
    using TileCallback = std::function<void(TAuftragPositionBild& position, const QString& thumbnail)>;

    /// Checks articles against the catalogue repository.
    TAuftragSaveGameImportController();
    /// Checks articles against a fixed catalogue.
    explicit TAuftragSaveGameImportController(std::shared_ptr<const TArtikelKatalog> katalog);
    virtual ~TAuftragSaveGameImportController();
    TAuftragSaveGameImportController(const TAuftragSaveGameImportController&) = delete;
    TAuftragSaveGameImportController& operator=(const TAuftragSaveGameImportController&) = delete;

    /// Chooses what to restore; false when there is nothing.
    virtual bool Prepare();
    /// Reads the chosen order into `auftrag`; its image positions then lie in the temp folder.
    virtual void Import(TAuftrag& auftrag);

    /// Restores into `cart` (the cart's order) and calls `tile` for its preview list. Done tells
    /// whether anything was restored. Errors reach the caller with the context "<class>.Execute".
    void Execute(TAuftrag& cart, const TileCallback& tile = {});
    bool Done() const { return m_done; }

    bool HasSaveGame() const;
    /// The greatest folder name in the saved-orders folder; empty when there is none.
    QString GetNewestSaveGame() const;
    /// Copies the image positions of `source` whose article and file exist into `target`; the others
    /// go to `errors`.
    void CreateOrderPositions(const TAuftrag& source, TAuftrag& target,
                              std::vector<TPositionImportError>& errors, const TileCallback& tile);
    /// The highest number in front of the first "-" of the order's image file names; 0 for none.
    static int GetMaxFileNumber(const TAuftrag& auftrag);
    /// One warning with each distinct problem, when there are any.
    static void ShowImportErrors(const std::vector<TPositionImportError>& errors);

    /// The name of the saved cart Prepare chose.
    const QString& SaveGame() const { return m_saveGame; }

protected:
    virtual QString ClassName() const { return QStringLiteral("TAuftragSaveGameImportController"); }
    const std::shared_ptr<const TArtikelKatalog>& Katalog();
    IStatusWindow& StatusWindow() { return *m_status; }

private:
    std::shared_ptr<const TArtikelKatalog> m_katalog;
    std::unique_ptr<IStatusWindow> m_status;
    QString m_saveGame;
    bool m_done = false;
};

} // namespace kvr
