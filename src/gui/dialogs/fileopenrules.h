#pragma once

// The rules of the program's file and folder chooser, without its widgets.

#include <optional>

#include <QString>
#include <QStringList>

namespace kvr {

/// Options of the file and folder chooser.
enum TFileOpenDialogOption : unsigned
{
    odNewDirectory = 1,   ///< show the new-folder button
    odSaveMode = 2,       ///< show the file-name field; OK reads "Speichern"
    odDesktopRoot = 4,    ///< the folder tree starts at the desktop
    odHideMyComputer = 8, ///< no computer root; implies odDesktopRoot
};

/// What the chooser returns and accepts, as pure functions of what the user selected and typed.
class TFileOpenRules
{
public:
    /// A file must be chosen (0) or a folder is chosen (1).
    enum SelectionKind : int
    {
        SelectFile = 0,
        SelectDirectory = 1,
    };

    /// Options with what they imply (hiding the computer root starts at the desktop).
    static unsigned EffectiveOptions(unsigned options);
    /// "C:", "c:\\" and the like: a letter a-z in either case, a colon and an optional backslash.
    static bool IsDriveRoot(const QString& name);
    /// Shown in the file list: the extension (with its dot) is in `extensions`, in any case; an empty
    /// list shows no file.
    static bool AcceptsFile(const QString& fileName, const QStringList& extensions);
    /// `name` with the single listed extension when it has none and exactly one is listed.
    static QString AddDefaultExtension(const QString& name, const QStringList& extensions);
    /// The chosen file: the selected file when nothing is typed; else the typed name, inside `directory`
    /// when it has no folder part, with the default extension.
    static QString FileName(const QString& typed, const QString& selectedFile, const QString& directory,
                            const QStringList& extensions);
    /// The warning that keeps the dialog open on OK, nothing when it may close.
    static std::optional<QString> CheckOk(int selectionKind, const QString& selectedFile,
                                          const QString& typed, const QString& directory);
};

} // namespace kvr
