#pragma once

// One way to move and show a control, whether it is a skin control or a widget.

#include <memory>

#include <QPointer>
#include <QString>
#include <QWidget>

namespace kvr {

class ISkinControlContainer;
class TSkinGuiControl;

/// Wraps either a skin control or a widget (neither owned) behind the same few operations.
class TSkinGuiControlFacade
{
public:
    /// The skin control of that name in `container`, else the widget of that name below `host`
    /// (names compared ignoring case). Either may be missing; see HasControl.
    static TSkinGuiControlFacade ForName(const QString& name, QWidget* host,
                                         const ISkinControlContainer* container);
    static TSkinGuiControlFacade ForInstance(const std::shared_ptr<TSkinGuiControl>& control);
    /// Raises "<class>.ForInstance: Control <class> is not supported by facade" for a non-widget.
    static TSkinGuiControlFacade ForInstance(QObject* object);

    bool HasControl() const;
    std::shared_ptr<TSkinGuiControl> SkinControl() const { return m_skinControl.lock(); }
    /// The widget, or null when a skin control is wrapped.
    QWidget* GetControl() const;
    const QString& Name() const { return m_name; }

    // These raise "<class>.ForceAnyControl: <name> does not exist" when nothing is wrapped.
    int GetLeft() const;
    int GetTop() const;
    int GetWidth() const;
    int GetHeight() const;
    void SetBounds(int left, int top, int width, int height);
    void SetVisible(bool value);
    void BringToFront();

private:
    void ForceAnyControl() const;

    std::weak_ptr<TSkinGuiControl> m_skinControl;
    QPointer<QWidget> m_widget;
    QString m_name;
};

} // namespace kvr
