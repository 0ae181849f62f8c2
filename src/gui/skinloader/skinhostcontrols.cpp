/*
 * Applies a skin's elements to widgets the host already owns, picking the treatment by each
 * widget's runtime type. A picture finds its skin button through the controller's paint box, so
 * the buttons have to exist before the pictures are styled. MoveAway records focus policies and
 * StyleByKind records click filters; Restore, which the destructor also runs, plays both records
 * back. Fonts, colours, style sheets and positions are not recorded here.
 */
#include "gui/skinloader/skinhostcontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguipaintbox.h"
#include "gui/skinlayout/skincolor.h"
#include "gui/skinlayout/skinimagemappingrepository.h"
#include "gui/skinlayout/skinpath.h"
#include "gui/skinlayout/skinposition.h"
#include "gui/skinlayout/skinxml.h"
#include "gui/skinloader/skincontrolelements.h"
#include "gui/skinloader/skincontroller.h"
#include "gui/skinloader/skinthumbnaillist.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

/// Turns a left click on a designed picture into the click of a skin button.
class PictureClickFilter : public QObject
{
public:
    // The widget is the parent and deletes the filter with itself. The button is held weakly, so a
    // leftover filter neither keeps a removed button alive nor calls it.
    PictureClickFilter(QObject* parent, std::weak_ptr<TSkinGuiControl> button)
        : QObject(parent), m_button(button)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The press counts as the click, without waiting for the release. The event still goes on
        // to the widget, because the base class returns false.
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The locked pointer lives until the handler returns, so a handler that drops the
            // button from the skin does not destroy it during its own call.
            GuardEntry([this] {
                if (const auto button = m_button.lock(); button && button->OnClick)
                    button->OnClick(*button);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::weak_ptr<TSkinGuiControl> m_button;
};

void ApplyFont(const QDomElement& node, QWidget& widget)
{
    QFont font = widget.font();
    if (node.hasAttribute(QStringLiteral("font")))
        font.setFamily(node.attribute(QStringLiteral("font")));
    if (node.hasAttribute(QStringLiteral("size")))
        font.setPixelSize(SkinFontPixelSize(TSkinXml::IntAttribute(node, QStringLiteral("size"))));
    widget.setFont(font);
}

void ApplyBackColor(const QDomElement& node, QWidget& widget)
{
    if (!node.hasAttribute(QStringLiteral("backcolor")))
        return;
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, TSkinColor::Parse(node.attribute(QStringLiteral("backcolor"))));
    widget.setPalette(palette);
    // Without this a child widget does not paint its Window colour and the parent shows through.
    widget.setAutoFillBackground(true);
}

} // namespace

TSkinHostControls::~TSkinHostControls()
{
    Restore();
}

void TSkinHostControls::StyleByKind(const QDomElement& node, QWidget& widget)
{
    // The order of the tests matters: QLabel derives from QFrame, so a label has to be caught
    // before the QFrame test, or it would get a back colour and no click. The same holds for a
    // sub-frame that is itself a QFrame.
    if (qobject_cast<QLineEdit*>(&widget) != nullptr || qobject_cast<QComboBox*>(&widget) != nullptr) {
        ApplyFont(node, widget);
        // This replaces the widget's whole style sheet, not just its border.
        if (node.hasAttribute(QStringLiteral("borderColor")))
            widget.setStyleSheet(
                QStringLiteral("border: 1px solid %1;")
                    .arg(TSkinColor::Parse(node.attribute(QStringLiteral("borderColor"))).name()));
        if (node.hasAttribute(QStringLiteral("borderVisible")) &&
            !TSkinXml::ParseBool(node.attribute(QStringLiteral("borderVisible")))) {
            if (auto* edit = qobject_cast<QLineEdit*>(&widget))
                edit->setFrame(false);
            else
                static_cast<QComboBox&>(widget).setFrame(false);
        }
    } else if (auto* subFrame = dynamic_cast<ISkinSubFrame*>(&widget)) {
        ApplyFont(node, widget);
        if (ISkinThumbnailList* list = subFrame->SkinImageList())
            StyleImageList(node, *list);
    } else if (qobject_cast<QLabel*>(&widget) != nullptr) {
        const auto button = m_controller.m_paintBox->FindControl(node.attribute(QStringLiteral("function")));
        if (button && dynamic_cast<TSkinGuiButton*>(button.get())) {
            // Remembered through a QPointer because the label may delete its child first; the
            // entry is then null and Restore deletes nothing.
            auto* filter = new PictureClickFilter(&widget, button);
            widget.installEventFilter(filter);
            m_clickFilters.emplace_back(filter);
        }
    } else if (qobject_cast<QCheckBox*>(&widget) != nullptr || qobject_cast<QFrame*>(&widget) != nullptr) {
        ApplyBackColor(node, widget);
    }
}

void TSkinHostControls::StyleImageList(const QDomElement& node, ISkinThumbnailList& list)
{
    const QDomElement spacing = TSkinXml::Child(node, QStringLiteral("lstImages.spacing"));
    if (const QDomElement offset = TSkinXml::Child(spacing, QStringLiteral("offsetY")); !offset.isNull())
        list.SetOffsetY(TSkinXml::ParseInt(offset.text()));
    // A missing side is passed as 0, which keeps it: width 80 without a height gives
    // SetThumbSize(80, 0).
    if (const QDomElement size = TSkinXml::Child(node, QStringLiteral("lstImages.thumb.size"));
        !size.isNull())
        list.SetThumbSize(TSkinXml::IntAttribute(size, QStringLiteral("width"), 0),
                          TSkinXml::IntAttribute(size, QStringLiteral("height"), 0));
    if (const QDomElement columns = TSkinXml::Child(node, QStringLiteral("lstImages.columns"));
        !columns.isNull())
        list.SetColumns(TSkinXml::ParseInt(columns.text()),
                        TSkinXml::BoolAttribute(columns, QStringLiteral("center"), false));
    // Rows come last, so they win when both are given.
    if (const QDomElement rows = TSkinXml::Child(node, QStringLiteral("lstImages.rows")); !rows.isNull())
        list.SetRows(TSkinXml::ParseInt(rows.text()),
                     TSkinXml::BoolAttribute(rows, QStringLiteral("center"), false));
}

void TSkinHostControls::LoadWarenkorb(const QDomElement& node)
{
    TSkinController& c = m_controller;
    QWidget* widget = c.FindHostWidget(node.attribute(QStringLiteral("name")));
    auto* list = dynamic_cast<ISkinThumbnailList*>(widget);
    if (list == nullptr)
        return;
    const QDomElement position =
        TSkinXml::FindResolutionNode(QStringLiteral("position"), node, false, c.Resolution());
    c.ApplyPosition(node, TSkinGuiControlFacade::ForInstance(widget));
    const QString image = position.attribute(QStringLiteral("image"));
    if (!image.isEmpty()) {
        const QString file = TSkinPath::Resolve(c.m_skinFolder, image);
        if (!file.isEmpty()) {
            // The picture may arrive after the widget is gone. The interface is no QObject and
            // cannot be watched itself, so the guard watches the widget, which is the same object
            // as list.
            QPointer<QWidget> guard(widget);
            c.m_mappings->RegisterFileMapping(
                file, TSkinBitmapDestination{widget,
                                             [guard, list](const QImage& picture) {
                                                 if (guard)
                                                     list->SetBackgroundPicture(picture);
                                             },
                                             false});
        }
    }
    // The resolution's own count wins: columns 4 on the element and 3 on its position node give 3.
    const QString columns = position.hasAttribute(QStringLiteral("columns"))
                                ? position.attribute(QStringLiteral("columns"))
                                : node.attribute(QStringLiteral("columns"));
    list->SetColumnCount(TSkinXml::ParseInt(columns));
    const QDomElement spacing = TSkinXml::Child(node, QStringLiteral("spacing"));
    if (const QDomElement offset = TSkinXml::Child(spacing, QStringLiteral("offsetY")); !offset.isNull())
        list->SetOffsetY(TSkinXml::ParseInt(offset.text()));
    c.AddProperties(node, widget);
}

void TSkinHostControls::MoveAway(QWidget& widget)
{
    widget.move(-1000, -1000);
    QList<QWidget*> widgets = widget.findChildren<QWidget*>();
    widgets.prepend(&widget);
    for (QWidget* part : widgets) {
        if (part->hasFocus())
            part->clearFocus();
        // A focus proxy (the edit of a combo box) follows the policy of the widget it stands for.
        if (part != &widget && part->parentWidget() != nullptr && part->parentWidget()->focusProxy() == part)
            continue;
        // Recorded before it is overwritten. A widget moved away twice has entries such as
        // StrongFocus and then NoFocus; undone from the back, it ends with StrongFocus.
        m_focus.push_back(FocusEntry{part, part->focusPolicy()});
        part->setFocusPolicy(Qt::NoFocus);
    }
}

void TSkinHostControls::Restore()
{
    // Undone in reverse order, so that every widget ends with the policy it had before.
    for (auto entry = m_focus.rbegin(); entry != m_focus.rend(); ++entry) {
        if (entry->widget)
            entry->widget->setFocusPolicy(entry->policy);
    }
    // Emptied so that a second call, such as the destructor's after an unload, does not overwrite
    // policies set since then.
    m_focus.clear();
    // Deleting a QObject takes it off the widget it filters, so no removeEventFilter is needed.
    for (const auto& filter : m_clickFilters)
        delete filter.data();
    m_clickFilters.clear();
}

} // namespace kvr
