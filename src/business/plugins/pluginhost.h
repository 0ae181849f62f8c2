#pragma once

// What a running plugin may ask of the program's windows.

#include <optional>

#include <QImage>
#include <QString>
#include <QStringList>

namespace kvr {

class TArtikel;

/// The program's windows a plugin calls back into while it runs: the image editor, the read-only
/// viewer and the price list. Implemented by the windows; tests give a recording one.
class IPluginHost
{
public:
    /// What the customer saved in the editor: the picture as shown (turned by the angle asked for).
    struct TEditResult
    {
        QImage image;
        /// An effect tool (a filter, the brightness) changed the picture.
        bool effectsApplied = false;
    };

    virtual ~IPluginHost() = default;

    /// Edits `fileName`, shown turned by `angle` degrees, for `artikel`; nothing when cancelled.
    virtual std::optional<TEditResult> EditImage(const QString& fileName, int angle,
                                                 const TArtikel& artikel) = 0;
    /// Shows `fileName` turned by `angle` degrees until the customer closes it.
    virtual void ViewImage(const QString& fileName, int angle) = 0;
    /// Shows the price list of these article numbers until the customer closes it.
    virtual void ShowPriceList(const QStringList& articleNumbers) = 0;
};

} // namespace kvr
