/*
 * Decides what the file chooser accepts, returns and warns about, using only the values passed in
 * and keeping no state.
 */
#include "gui/dialogs/fileopenrules.h"

#include <QFileInfo>

namespace kvr {

namespace {

// Both separators count, whatever the platform.
bool HasFolderPart(const QString& name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
}

} // namespace

unsigned TFileOpenRules::EffectiveOptions(unsigned options)
{
    // Hiding the computer root adds the desktop root, so 8 becomes 12; other bits pass unchanged.
    return (options & odHideMyComputer) ? (options | odDesktopRoot) : options;
}

bool TFileOpenRules::IsDriveRoot(const QString& name)
{
    // The length test also protects the at() calls below from reading past the end.
    if (name.size() != 2 && name.size() != 3)
        return false;
    const QChar letter = name.at(0).toLower();
    return letter >= QLatin1Char('a') && letter <= QLatin1Char('z') && name.at(1) == QLatin1Char(':') &&
           (name.size() == 2 || name.at(2) == QLatin1Char('\\'));
}

bool TFileOpenRules::AcceptsFile(const QString& fileName, const QStringList& extensions)
{
    // The suffix is what follows the last dot, so "a.tar.gz" is looked up as ".gz". Entries in the
    // list therefore need their dot.
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return false;
    return extensions.contains(QLatin1Char('.') + suffix, Qt::CaseInsensitive);
}

QString TFileOpenRules::AddDefaultExtension(const QString& name, const QStringList& extensions)
{
    // With ".jpg" as the only entry, "bild" becomes "bild.jpg" while "bild.png" stays. With
    // several entries the choice would be ambiguous, so nothing is added.
    if (extensions.size() != 1 || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + extensions.first();
}

QString TFileOpenRules::FileName(const QString& typed, const QString& selectedFile, const QString& directory,
                                 const QStringList& extensions)
{
    if (typed.isEmpty())
        return selectedFile;
    QString name = typed;
    // A typed name with a folder part is not joined to the directory. Otherwise "bild" in "/tmp"
    // becomes "/tmp/bild", with a slash added only if the directory lacks one.
    if (!HasFolderPart(name) && !directory.isEmpty())
        name = (directory.endsWith(QLatin1Char('/')) ? directory : directory + QLatin1Char('/')) + name;
    return AddDefaultExtension(name, extensions);
}

std::optional<QString> TFileOpenRules::CheckOk(int selectionKind, const QString& selectedFile,
                                               const QString& typed, const QString& directory)
{
    // Checked first, so a missing file is reported before a missing folder.
    if (selectedFile.isEmpty() && typed.isEmpty() && selectionKind != SelectDirectory)
        return QStringLiteral("Bitte wählen Sie eine Datei aus");
    // A typed path brings its own folder and makes up for an empty directory.
    if (directory.isEmpty() && !HasFolderPart(typed))
        return QStringLiteral("Bitte wählen Sie ein Verzeichnis aus.");
    return std::nullopt;
}

} // namespace kvr
