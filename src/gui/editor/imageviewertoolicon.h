#pragma once

// The pictures of the viewer's and editor's toolbar buttons.

#include <QIcon>
#include <QString>

namespace kvr {

/// A toolbar picture from the desktop's icon theme, else the glyph drawn small in the program's blue.
class TImageViewerToolIcon
{
public:
    TImageViewerToolIcon() = delete;

    static QIcon Make(const QString& themeName, const QString& glyph);
};

} // namespace kvr
