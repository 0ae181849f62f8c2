#pragma once

// Keeps keyboard and mouse input away from the whole application for a while.

#include <QObject>

namespace kvr {

/// While installed, swallows every key, mouse-button, mouse-move and wheel event of the application,
/// so that a long operation on the GUI thread cannot be disturbed by clicks queued meanwhile.
/// Other events (paint, timers, window changes) pass.
class TInputBlocker : public QObject
{
public:
    TInputBlocker() = default;
    ~TInputBlocker() override;

    /// Installs the filter on the running application; a second call does nothing.
    void Block();
    void Unblock();
    bool IsBlocking() const { return m_installed; }

    /// Whether an event of `type` counts as user input.
    static bool IsInputEvent(int type);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_installed = false;
};

} // namespace kvr
