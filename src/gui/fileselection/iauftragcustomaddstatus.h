#pragma once

// The progress popup of adding files to the order.

#include <memory>

#include <QString>

namespace kvr {

/// What adding several files shows while it works: a title, a percent and the picture of the file
/// being added.
class IAuftragCustomAddStatus
{
public:
    virtual ~IAuftragCustomAddStatus() = default;
    virtual void SetTitle(const QString& title) = 0;
    virtual void SetStatusText(const QString& text) = 0;
    virtual void SetProgress(int percent) = 0;
    /// Shows the picture of `fileName`; an empty name clears the picture.
    virtual void ShowImage(const QString& fileName) = 0;
    /// Draws the popup now: adding runs without returning to the event loop.
    virtual void Repaint() = 0;
};

/// The program's popup (TFrmStatus), shown at once.
std::unique_ptr<IAuftragCustomAddStatus> CreateAuftragCustomAddStatusWindow();

} // namespace kvr
