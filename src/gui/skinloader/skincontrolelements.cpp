/*
 * Turns skin elements into controls on the paint box and gives them position, look, pictures and
 * behaviour. A control is named and added first, then positioned, and only then given its picture,
 * because the picture piece is checked against the control's size. Pictures are not drawn here: a
 * control gets a source rectangle, and a mapping registered with the controller ties it to its
 * image map. Everything created is also recorded with the controller, whose UnloadSkin takes it
 * off again. StyleControl serves both new buttons and controls that existed before the skin.
 */
#include "gui/skinloader/skincontrolelements.h"

#include <cmath>
#include <vector>

#include "gui/skin/skinguibitmap.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguicontrollinkextender.h"
#include "gui/skin/skinguiimage.h"
#include "gui/skin/skinguilabel.h"
#include "gui/skin/skinguioverlayviewport.h"
#include "gui/skin/skinguipaintbox.h"
#include "gui/skin/skinguistylepanel.h"
#include "gui/skin/urlopener.h"
#include "gui/skincommands/skincontrolexpressionevaluator.h"
#include "gui/skincommands/skinexpression.h"
#include "gui/skinlayout/skincolor.h"
#include "gui/skinlayout/skinimagemap.h"
#include "gui/skinlayout/skinimagemappingrepository.h"
#include "gui/skinlayout/skinpath.h"
#include "gui/skinlayout/skinposition.h"
#include "gui/skinlayout/skinxml.h"
#include "gui/skinloader/skincontroller.h"
#include "gui/skinloader/skincontrolorigdatarepository.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

// Suffix for the button name in the reports of CheckPiece, as in btnOk.bsChecked. A custom state
// shows its own id instead of a fixed text.
QString StateName(const TSkinGuiButtonStateImage& state)
{
    switch (state.State) {
    case bsDisabled:
        return QStringLiteral("bsDisabled");
    case bsHighlighted:
        return QStringLiteral("bsHighlighted");
    case bsChecked:
        return QStringLiteral("bsChecked");
    case bsCustom:
        return state.CustomStateId;
    case bsCustomHighlighted:
        return QStringLiteral("bsCustomHighlighted");
    default:
        return QStringLiteral("bsUndefined");
    }
}

// Holds a state image whose SourceRect is still empty together with its image path, until
// CheckPiece has turned the path into a rectangle.
struct StatePath
{
    TSkinGuiButtonStateImage state;
    QString path;
};

// Case is ignored; an empty or unknown text gives left alignment.
TAlignment ParseAlignment(const QString& text)
{
    if (text.compare(QLatin1String("center"), Qt::CaseInsensitive) == 0)
        return taCenter;
    if (text.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0)
        return taRightJustify;
    return taLeftJustify;
}

/// The label attributes a skin may give, each only when present.
void StyleLabel(const QDomElement& node, TSkinGuiLabel& label)
{
    if (node.hasAttribute(QStringLiteral("font")))
        label.Font().setFamily(node.attribute(QStringLiteral("font")));
    if (node.hasAttribute(QStringLiteral("size"))) {
        const int points = TSkinXml::IntAttribute(node, QStringLiteral("size"));
        if (points > 0)
            label.Font().setPixelSize(SkinFontPixelSize(points));
    }
    if (node.hasAttribute(QStringLiteral("bold")))
        label.Font().setBold(TSkinXml::ParseBool(node.attribute(QStringLiteral("bold"))));
    if (node.hasAttribute(QStringLiteral("backcolor"))) {
        // A back colour would not show on a transparent label, so giving one switches transparency
        // off.
        label.SetColor(TSkinColor::Parse(node.attribute(QStringLiteral("backcolor"))));
        label.SetTransparent(false);
    }
    if (node.hasAttribute(QStringLiteral("forecolor")))
        label.SetFontColor(TSkinColor::Parse(node.attribute(QStringLiteral("forecolor"))));
    if (node.hasAttribute(QStringLiteral("align")))
        label.SetAlignment(ParseAlignment(node.attribute(QStringLiteral("align"))));
}

} // namespace

// 96 dots to 72 points per inch is a factor of 4/3, rounded to the nearest pixel: 9 points give 12
// pixels, 10 give 13 and 11 give 15.
int SkinFontPixelSize(int points)
{
    return int(std::lround(points * 96.0 / 72.0));
}

void TSkinControlElements::LoadSkinControl(const QDomElement& node)
{
    TSkinGuiPaintbox& box = *m_controller.m_paintBox;
    const std::shared_ptr<TSkinGuiControl> control = box.FindControl(node.attribute(QStringLiteral("name")));
    if (!control)
        return;
    StyleControl(node, control);
}

void TSkinControlElements::StyleControl(const QDomElement& node,
                                        const std::shared_ptr<TSkinGuiControl>& control)
{
    TSkinController& c = m_controller;
    // The backup has to precede the first change, and it is taken once: a second element for the
    // same control would otherwise save values the skin has already altered.
    if (!c.m_origData->IsSkinBackedUp(control.get()))
        c.m_origData->BackupSkinControl(control);
    c.ApplyPosition(node, TSkinGuiControlFacade::ForInstance(control));

    if (node.hasAttribute(QStringLiteral("visible"))) {
        const QString visible = node.attribute(QStringLiteral("visible"));
        // An expression goes to the evaluator together with the control; any other text is a fixed
        // boolean applied at once.
        if (IsSkinExpression(visible))
            c.m_evaluator->AddSkinControl(control, visible);
        else
            control->SetVisible(TSkinXml::ParseBool(visible));
    }
    const QDomElement hint = TSkinXml::Child(node, QStringLiteral("hint"));
    if (!hint.isNull())
        control->SetHint(hint.text());

    if (auto* button = dynamic_cast<TSkinGuiButton*>(control.get())) {
        // The frame comes from the skin's activebutton settings, which LoadSkin fills before it
        // loads the elements.
        button->SetFrameColor(c.m_activeButton.color);
        button->SetFrameWidth(c.m_activeButton.penWidth);
        const QString roundEdge = node.attribute(QStringLiteral("roundedge"));
        // A missing roundedge counts as true, so the skin's radii apply unless the element turns
        // them off.
        if (roundEdge.isEmpty() || TSkinXml::ParseBool(roundEdge))
            button->SetRoundEdge(c.m_activeButton.roundEdgeX, c.m_activeButton.roundEdgeY);
        else
            button->SetRoundEdge(0, 0);
        if (node.hasAttribute(QStringLiteral("image")))
            LoadButtonImages(node, *button);
    } else if (auto* label = dynamic_cast<TSkinGuiLabel*>(control.get())) {
        StyleLabel(node, *label);
    } else if (auto* bitmap = dynamic_cast<TSkinGuiBitmap*>(control.get())) {
        // The button named by function must already be on the paint box at this moment; the
        // handler is taken over once, and a name without a button leaves OnClick alone.
        if (const auto button = c.m_paintBox->FindControl(node.attribute(QStringLiteral("function")));
            button && dynamic_cast<TSkinGuiButton*>(button.get()))
            bitmap->OnClick = button->OnClick;
    }
    c.AddProperties(node, control.get());
}

// Gives a button its main picture and the pictures of its states. The cast needs a real
// TSkinGuiButton, which StyleControl has established with dynamic_cast. If the main picture fails
// its check, the button gets no pictures at all; a failing state is left out alone.
void TSkinControlElements::LoadButtonImages(const QDomElement& node, TSkinGuiControl& control)
{
    TSkinController& c = m_controller;
    auto& button = static_cast<TSkinGuiButton&>(control);
    const QString image = node.attribute(QStringLiteral("image"));
    QString path = image;
    std::vector<StatePath> states;
    if (TSkinImageMapPath::IsImageMapPath(image)) {
        auto add = [&](const char* attribute, TSkinGuiButtonStateTyp state, const QString& id,
                       const QDomElement& from) {
            if (from.hasAttribute(QLatin1String(attribute)))
                states.push_back(
                    {TSkinGuiButtonStateImage{QRect(), state, id}, from.attribute(QLatin1String(attribute))});
        };
        add("overlayChecked", bsChecked, QString(), node);
        add("overlayHighlighted", bsHighlighted, QString(), node);
        add("overlayDisabled", bsDisabled, QString(), node);
        // Each child of states can add two entries under one id, the custom picture and its
        // highlighted form.
        for (const QDomElement& custom :
             TSkinXml::Children(TSkinXml::Child(node, QStringLiteral("states")), QString())) {
            const QString id = custom.attribute(QStringLiteral("id"));
            add("image", bsCustom, id, custom);
            add("overlayHighlighted", bsCustomHighlighted, id, custom);
        }
    } else if (!TSkinPath::Resolve(c.m_skinFolder, image).isEmpty()) {
        // A single picture file is registered as an image map of its own, and the returned path
        // replaces the attribute from here on. States are not read in this case.
        path = c.m_imageMaps->RegisterFileImageMap(image, c.m_skinFolder, c.HostName());
    } else {
        TLogFile::Instance().Log(QStringLiteral("Skin %1: Image %2 for Control %3 not found")
                                     .arg(c.HostName(), image, button.Name()),
                                 TLogLevel::Warning);
        return;
    }

    const QSize size(button.Width(), button.Height());
    QRect rect;
    // No map is prescribed for the main picture. The states below are checked with its map name,
    // because the button is registered with just this one map.
    if (!c.m_imageMaps->CheckPiece(path, size, QString(), c.HostName(), button.Name(),
                                   TSkinImagePieceKind::Control, &rect))
        return;
    TSkinImageMapPath parsed;
    parsed.Parse(path);
    button.SetImagePosition(rect);
    for (StatePath& state : states) {
        QRect stateRect;
        if (!c.m_imageMaps->CheckPiece(state.path, size, parsed.mapName, c.HostName(),
                                       button.Name() + QLatin1Char('.') + StateName(state.state),
                                       TSkinImagePieceKind::Control, &stateRect))
            continue;
        state.state.SourceRect = stateRect;
        button.AddStateImage(state.state);
    }
    c.m_mappings->RegisterMapping(*c.m_imageMaps->Find(parsed.mapName), button, button.Name());
}

// Adds a new button even if the name is taken, and records it for removal before the styling can
// throw. Styling then goes through StyleControl, which also saves the state of an existing
// control.
void TSkinControlElements::LoadButton(const QDomElement& node)
{
    TSkinController& c = m_controller;
    const QString name = node.attribute(QStringLiteral("name"));
    Guarded(QStringLiteral("%1.LoadButton(%2)").arg(TSkinController::ClassName(), name), [&] {
        if (!name.isEmpty() && c.m_paintBox->ControlExists(name))
            TLogFile::Instance().Log(
                QStringLiteral("Skin %1: Button %2 exists already; the element styles the existing one")
                    .arg(c.HostName(), name),
                TLogLevel::Warning);
        auto button = std::make_shared<TSkinGuiButton>();
        button->SetName(name);
        c.m_paintBox->AddControl(button);
        c.AddCreated(button);
        // The styling goes to the first control of that name, which may be one the frame made.
        const std::shared_ptr<TSkinGuiControl> styled =
            name.isEmpty() ? button : c.m_paintBox->FindControl(name);
        StyleControl(node, styled ? styled : button);
        // Only a commandButton is tied to a command; parameters missing from the element arrive as
        // empty strings.
        if (node.tagName().compare(QLatin1String("commandButton"), Qt::CaseInsensitive) == 0)
            c.m_commands->RegisterCommand(button, node.attribute(QStringLiteral("command")),
                                          node.attribute(QStringLiteral("parameter")),
                                          node.attribute(QStringLiteral("parameter2")),
                                          node.attribute(QStringLiteral("parameter3")));
    });
}

// Creates a picture control, optionally clickable or acting as a link. LoadElements comes here
// only for pictures that were not painted into the background. If the picture turns out unusable,
// the control still stays on the paint box with its position and handlers.
void TSkinControlElements::LoadImage(const QDomElement& node)
{
    TSkinController& c = m_controller;
    const QString given = node.attribute(QStringLiteral("name"));
    auto image = std::make_shared<TSkinGuiImage>();
    image->SetName(given.isEmpty() ? c.NextElementName() : given);
    c.m_paintBox->AddControl(image,
                             TSkinXml::BoolAttribute(node, QStringLiteral("renderInBackground"), true));
    c.AddCreated(image);

    if (node.hasAttribute(QStringLiteral("visible"))) {
        const QString visible = node.attribute(QStringLiteral("visible"));
        if (IsSkinExpression(visible))
            c.m_evaluator->AddSkinControl(image, visible);
        else
            image->SetVisible(TSkinXml::ParseBool(visible));
    }
    if (const auto button = c.m_paintBox->FindControl(node.attribute(QStringLiteral("function")));
        button && dynamic_cast<TSkinGuiButton*>(button.get()))
        image->OnClick = button->OnClick;
    if (node.tagName().compare(QLatin1String("linkimage"), Qt::CaseInsensitive) == 0) {
        // The extender is given the image and is owned by the controller, which drops it in
        // UnloadSkin before it removes the created controls.
        auto extender = std::make_unique<TSkinGuiControlLinkExtender>(
            image, c.m_urlOpener ? *c.m_urlOpener : DesktopUrlOpener());
        extender->SetTarget(node.attribute(QStringLiteral("target")));
        c.m_linkExtenders.push_back(std::move(extender));
    }
    c.ApplyPosition(node, TSkinGuiControlFacade::ForInstance(std::shared_ptr<TSkinGuiControl>(image)));

    QString path = node.attribute(QStringLiteral("image"));
    // The image attribute takes precedence; file is looked at only when image is empty, and is
    // then wrapped in an image map of its own.
    if (path.isEmpty()) {
        const QString file = node.attribute(QStringLiteral("file"));
        if (TSkinPath::Resolve(c.m_skinFolder, file).isEmpty()) {
            TLogFile::Instance().Log(
                QStringLiteral("Skin %1: Image %2 for element %3 not found").arg(c.HostName(), file, given),
                TLogLevel::Warning);
            return;
        }
        path = c.m_imageMaps->RegisterFileImageMap(file, c.m_skinFolder, c.HostName());
    }
    QRect rect;
    if (!c.m_imageMaps->CheckPiece(path, QSize(image->Width(), image->Height()), QString(), c.HostName(),
                                   image->Name(), TSkinImagePieceKind::Image, &rect))
        return;
    TSkinImageMapPath parsed;
    parsed.Parse(path);
    image->SetImagePosition(rect);
    c.m_mappings->RegisterMapping(*c.m_imageMaps->Find(parsed.mapName), *image, image->Name());
}

// The label gets a generated name, so the element's name attribute cannot be used to find it on
// the paint box. Resolution changes still reach it, because ApplyPosition records it under the
// index of its element.
void TSkinControlElements::LoadLabel(const QDomElement& node)
{
    TSkinController& c = m_controller;
    auto label = std::make_shared<TSkinGuiLabel>();
    label->SetName(c.NextElementName());
    c.m_paintBox->AddControl(label);
    c.AddCreated(label);
    c.ApplyPosition(node, TSkinGuiControlFacade::ForInstance(std::shared_ptr<TSkinGuiControl>(label)));

    label->SetCaption(node.attribute(QStringLiteral("text")));
    // A new label needs its font colour; without a back colour it is transparent.
    label->SetFontColor(TSkinColor::Parse(node.attribute(QStringLiteral("forecolor"))));
    // Must stand before StyleLabel, which makes the label opaque again when a back colour is
    // given.
    label->SetTransparent(true);
    StyleLabel(node, *label);
}

// Builds a panel from its position, its style and any extra images. With addToBox it becomes a
// control of the paint box with an image mapping; without it the caller owns a loose panel and
// supplies the bitmap. A missing style or another failure is rethrown with the panel's name and
// the step reached, which is why panel and step are declared outside the try.
std::shared_ptr<TSkinGuiStylePanel> TSkinControlElements::LoadStylePanel(const QDomElement& node,
                                                                         bool addToBox)
{
    TSkinController& c = m_controller;
    const QString given = node.attribute(QStringLiteral("name"));
    auto panel = std::make_shared<TSkinGuiStylePanel>();
    panel->SetName(given.isEmpty() ? c.NextElementName() : given);
    int step = 0;
    try {
        const QSize client = c.HostClientSize();
        if (addToBox) {
            c.m_paintBox->AddControl(
                panel, TSkinXml::BoolAttribute(node, QStringLiteral("renderInBackground"), true));
            c.AddCreated(panel);
        }
        step = 1;
        const TSkinPosition position(
            TSkinXml::FindResolutionNode(QStringLiteral("position"), node, false, c.Resolution()));
        panel->SetBoundsRect(position.GetRect(client));
        // The controller keeps the viewport so that UnloadSkin can take it off the paint box and
        // delete it.
        if (addToBox && TSkinXml::BoolAttribute(node, QStringLiteral("overlay"), false))
            c.m_createdViewports.emplace_back(c.m_paintBox->CreateOverlayViewport(*panel));
        step = 3;
        const QDomElement style = TSkinXml::Child(node, QStringLiteral("style"));
        if (style.isNull())
            throw Exception(QStringLiteral("Child style not found"));
        if (style.hasAttribute(QStringLiteral("backgroundColor")))
            panel->SetFillColor(TSkinColor::Parse(style.attribute(QStringLiteral("backgroundColor"))));
        step = 4;
        // Which element carries the border type is not fixed: the style first, then the panel.
        const QString borderType = style.hasAttribute(QStringLiteral("bordertype"))
                                       ? style.attribute(QStringLiteral("bordertype"))
                                       : node.attribute(QStringLiteral("bordertype"));
        // Kept apart from the text, because a missing border type and an empty one are treated
        // differently below.
        const bool hasBorderType = style.hasAttribute(QStringLiteral("bordertype")) ||
                                   node.hasAttribute(QStringLiteral("bordertype"));
        step = 5;
        QString panelMap;
        bool registered = false;
        // Checks one picture piece and hands back its rectangle, or an empty one if it is
        // rejected. The first accepted piece fixes panelMap, and later pieces are checked against
        // that map. It also registers the panel once, however many pieces follow.
        auto piece = [&](const QString& path, const QSize& size, QRect& rect) {
            TSkinImageMapPath parsed;
            const bool parses = TSkinImageMapPath::IsImageMapPath(path) && parsed.Parse(path);
            if (!c.m_imageMaps->CheckPiece(path, size, panelMap, c.HostName(), panel->Name(),
                                           TSkinImagePieceKind::Control, &rect)) {
                rect = QRect();
                return;
            }
            if (panelMap.isEmpty() && parses)
                panelMap = parsed.mapName;
            if (addToBox && !registered && !c.m_mappings->HasMapping(*panel)) {
                c.m_mappings->RegisterMapping(*c.m_imageMaps->Find(parsed.mapName), *panel, panel->Name());
                registered = true;
            }
        };
        // Without any bordertype, a style that has child elements is taken as an image border: a
        // lone topLeft child is enough.
        if (borderType == QLatin1String("image") || (!hasBorderType && !style.firstChildElement().isNull())) {
            // topLeft stands first because the first accepted piece decides the map, and
            // RenderPanel takes the bitmap from the map of topLeft.
            static const std::pair<const char*, TSkinGuiStylePanelPiece> kPieces[] = {
                {"topLeft", ppTopLeft},   {"top", ppTopEdge},
                {"topRight", ppTopRight}, {"left", ppLeftEdge},
                {"right", ppRightEdge},   {"bottomLeft", ppBottomLeft},
                {"bottom", ppBottomEdge}, {"bottomRight", ppBottomRight},
            };
            int index = 0;
            for (const auto& [tag, which] : kPieces) {
                // Runs from 5 for topLeft to 12 for bottomRight. The line border and the extra
                // images also report 12.
                step = 5 + index++;
                const QDomElement child = TSkinXml::Child(style, QLatin1String(tag));
                const QSize size(TSkinXml::IntAttribute(child, QStringLiteral("width")),
                                 TSkinXml::IntAttribute(child, QStringLiteral("height")));
                QRect rect;
                piece(child.attribute(QStringLiteral("image")), size, rect);
                panel->SetPieceRect(which, rect);
            }
        } else if (borderType.compare(QLatin1String("line"), Qt::CaseInsensitive) == 0) {
            step = 12;
            panel->BorderLine().Color =
                TSkinColor::Parse(TSkinXml::Child(style, QStringLiteral("color")).text());
            const QDomElement width = TSkinXml::Child(style, QStringLiteral("width"));
            if (!width.isNull())
                panel->BorderLine().Width = TSkinXml::ParseInt(width.text());
        }
        step = 12;
        for (const QDomElement& extra :
             TSkinXml::Children(TSkinXml::Child(node, QStringLiteral("elements")), QStringLiteral("image"))) {
            const TSkinPosition position(
                TSkinXml::FindResolutionNode(QStringLiteral("position"), extra, false, c.Resolution()));
            const QPoint offset = position.ToPoint1(client);
            TSkinGuiStylePanelImage& picture =
                panel->AddImage(offset.x(), offset.y(), position.Width(), position.Height());
            QRect rect;
            piece(extra.attribute(QStringLiteral("image")), QSize(position.Width(), position.Height()), rect);
            picture.SourceRect = rect;
        }
    } catch (...) {
        RethrowWrapped(QStringLiteral("%1.LoadStylePanel(%2)@Debugfortschritt %3")
                           .arg(TSkinController::ClassName(), panel->Name())
                           .arg(step));
    }
    return panel;
}

} // namespace kvr
