#pragma once

// Which picture the progress popup draws next.

#include <QString>

namespace kvr {

/// Remembers the picture the progress popup shows, so that the same file is drawn only once while a
/// picture handed over in memory is drawn every time.
class TStatusImageChoice
{
public:
    enum class Action
    {
        Keep,        ///< nothing changes
        DrawFile,    ///< draw the file
        DrawGraphic, ///< draw the picture in memory
        Clear,       ///< fill the box white
    };

    /// Decides for a new picture and remembers it: `fileExists` tells whether `fileName` names a file,
    /// `tick` stamps a picture in memory ("bitmap" followed by it) so that it never counts as the last one.
    Action Next(const QString& fileName, bool hasGraphic, bool fileExists, quint64 tick);
    /// A drawing failed: the box shows no picture any more.
    void Forget() { m_lastName.clear(); }
    const QString& LastName() const { return m_lastName; }

private:
    QString m_lastName;
};

} // namespace kvr
