#pragma once

// Reads an exported or burnt order folder back as a new cart.

#include <functional>
#include <memory>

#include <QSet>
#include <QString>

#include "business/cart/auftragsavegameimportcontroller.h"

namespace kvr {

/// Restores the order of a folder that an export or a disc burning wrote (auftrag.kvr beside
/// auftrag.dsc or auftrag.zip and the transferred files): the container is unpacked into the temp
/// folder, the transferred files are copied there under their working names, and the order is priced
/// again. The folder is only read. Working files that a saved cart still needs stay in the temp folder.
class TAuftragFileSystemFinishedImportController : public TAuftragSaveGameImportController
{
public:
    /// Asks for a folder (listing ".kvr" files); false when the user cancels.
    using FolderChooser = std::function<bool(QString& folder)>;

    TAuftragFileSystemFinishedImportController();
    explicit TAuftragFileSystemFinishedImportController(std::shared_ptr<const TArtikelKatalog> katalog);

    /// A folder already chosen is taken; else the chooser asks, and a folder without an order or
    /// without a container is refused with a message.
    bool Prepare() override;
    void Import(TAuftrag& auftrag) override;

    /// Runs Prepare and hands out the folder chosen.
    bool SelectDirectory(QString& folder);
    /// Chooses the folder without asking.
    void SetDirectory(const QString& folder);
    const QString& Directory() const { return m_directory; }
    void SetFolderChooser(FolderChooser chooser) { m_chooser = std::move(chooser); }

    /// Gives every image position named `oldName` (with case) the name `newName`.
    static void RenamePositionFile(TAuftrag& auftrag, const QString& oldName, const QString& newName);
    /// Prices the order again.
    void CheckPreise(TAuftrag& auftrag);
    /// Removes the container's auftrag.xml and filedata.xml from the temp folder.
    void CleanUp();

protected:
    QString ClassName() const override
    {
        return QStringLiteral("TAuftragFileSystemFinishedImportController");
    }

private:
    void ClearTempDir();
    void ImportFiles(TAuftrag& auftrag, const QString& fileData);

    QString m_directory;
    FolderChooser m_chooser;
    /// Temp-folder entries (relative names) that saved carts still use.
    QSet<QString> m_kept;
};

} // namespace kvr
