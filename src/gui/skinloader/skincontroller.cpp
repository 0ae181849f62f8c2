/*
 * Loads a skin document onto a host widget and its paint box, keeps it fitted to size and
 * resolution, and takes it off again. LoadSkin settles variables, image maps, host size,
 * background and colours before it loads the elements, since later steps build on earlier ones.
 * Loading records what UnloadSkin has to undo, such as original values, created controls,
 * viewports, timer connections and mappings. AdjustSize reads the document again and moves what
 * LoadElements recorded per element. SwapIn and SwapOut bring the pictures of a loaded skin in and
 * out while leaving its controls in place.
 */
#include "gui/skinloader/skincontroller.h"

#include <QFile>
#include <QTimer>
#include <QWidget>

#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguicontrol.h"
#include "gui/skin/skinguicontrollinkextender.h"
#include "gui/skin/skinguilabel.h"
#include "gui/skin/skinguioverlayviewport.h"
#include "gui/skin/skinguipaintbox.h"
#include "gui/skincommands/skincontrolexpressionevaluator.h"
#include "gui/skincommands/skinexpression.h"
#include "gui/skinlayout/skincolor.h"
#include "gui/skinlayout/skinimagemap.h"
#include "gui/skinlayout/skinimagemappingrepository.h"
#include "gui/skinlayout/skinpath.h"
#include "gui/skinlayout/skinpicture.h"
#include "gui/skinlayout/skinposition.h"
#include "gui/skinlayout/skinxml.h"
#include "gui/skinloader/skinbackgroundcomposer.h"
#include "gui/skinloader/skincontrolelements.h"
#include "gui/skinloader/skincontrolorigdatarepository.h"
#include "gui/skinloader/skinhost.h"
#include "gui/skinloader/skinhostcontrols.h"
#include "gui/skintabs/skintabcontrol.h"
#include "settings/application/applicationsettings.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/xmltools.h"

namespace kvr {

namespace {

// LoadSkin finds the paint box under this name, ignoring case, and IsExemptName keeps it from
// being moved away.
const QString kPaintBoxName = QStringLiteral("pbxSkinGui");
const QString kElementPrefix = QStringLiteral("ctlSkinElement");

/// The root's `position` attribute: how the host is sized.
enum class HostMode
{
    Design,
    Top,
    Bottom,
    Left,
    Right,
};

// A missing or empty attribute means design. An unknown text throws, which ends the loading rather
// than falling back to a mode.
HostMode ReadHostMode(const QDomElement& root)
{
    const QString text = root.attribute(QStringLiteral("position"));
    if (text.isEmpty() || text.compare(QLatin1String("design"), Qt::CaseInsensitive) == 0)
        return HostMode::Design;
    if (text.compare(QLatin1String("top"), Qt::CaseInsensitive) == 0)
        return HostMode::Top;
    if (text.compare(QLatin1String("bottom"), Qt::CaseInsensitive) == 0)
        return HostMode::Bottom;
    if (text.compare(QLatin1String("left"), Qt::CaseInsensitive) == 0)
        return HostMode::Left;
    if (text.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0)
        return HostMode::Right;
    throw Exception(QStringLiteral("Unsupported position mode %1").arg(text));
}

// Tells which host children stay where they are though no element names them: unnamed ones, Qt's
// own with qt_, the listed names and the two tab button families.
bool IsExemptName(const QString& name)
{
    static const QStringList exempt{kPaintBoxName, QStringLiteral("_1"),
                                    QStringLiteral("FraLayoutEditorActive"),
                                    QStringLiteral("FraLayoutEditorBuffer")};
    if (name.isEmpty() || exempt.contains(name) || name.startsWith(QLatin1String("qt_")))
        return true;
    for (const char* prefix : {"btnProduktKategorieTabActive", "btnProduktKategorieTab"}) {
        const QString rest = name.mid(int(qstrlen(prefix)));
        // Exactly one digit from 1 to 9 may follow: btnProduktKategorieTab3 is exempt,
        // btnProduktKategorieTab10 is not. The order of the prefixes does not matter, as the
        // shorter one leaves more than one character of an Active name.
        if (name.startsWith(QLatin1String(prefix)) && rest.size() == 1 && rest[0] >= QLatin1Char('1') &&
            rest[0] <= QLatin1Char('9'))
            return true;
    }
    return false;
}

bool IsTag(const QDomElement& element, const char* name)
{
    return element.tagName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

TSkinController::TSkinController()
    : m_skinFolder(TApplicationSettings::GetAppDir() + QStringLiteral("/skin/")),
      m_origData(std::make_unique<TSkinControlOrigDataRepository>()),
      m_hostControls(std::make_unique<TSkinHostControls>(*this)),
      m_evaluator(std::make_unique<TSkinControlExpressionEvaluator>()),
      m_mappings(std::make_unique<TSkinControlImageMappingRepository>()),
      m_commands(std::make_unique<TSkinControlCommandRepository>()),
      m_imageMaps(std::make_unique<TSkinImageMaps>())
{
}

TSkinController::~TSkinController() = default;

void TSkinController::SetSkinFolder(const QString& folder)
{
    // File names are appended to the folder by plain concatenation, so it has to end in a slash.
    m_skinFolder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The callback wins over the application settings; 1024 by 768 is the last resort when neither
// exists.
TScreenResolution TSkinController::Resolution() const
{
    if (m_resolution)
        return m_resolution();
    if (TApplicationSettings::HasInstance())
        return TApplicationSettings::Instance().Resolution();
    return TScreenResolution::CreateSize(1024, 768);
}

QString TSkinController::HostName() const
{
    return m_hostWidget ? m_hostWidget->objectName() : QString();
}

QSize TSkinController::HostClientSize() const
{
    return m_hostWidget ? m_hostWidget->size() : QSize();
}

// Measures the space the host is given, not the host itself: the parent's full width and the
// height of its contents. AdjustSize compares this value to notice a resize. A host without a
// parent counts with its own size, and no host gives an invalid QSize.
QSize TSkinController::GetHostSize() const
{
    if (!m_hostWidget)
        return QSize();
    if (const QWidget* parent = m_hostWidget->parentWidget())
        return QSize(parent->width(), parent->contentsRect().height());
    return m_hostWidget->size();
}

QDomDocument TSkinController::OpenSkinDocument(const QString& skinFile) const
{
    const QString path = TSkinPath::Resolve(m_skinFolder, skinFile);
    if (path.isEmpty())
        throw Exception(QStringLiteral("Skin ") + m_skinFolder + skinFile +
                        QStringLiteral(" does not exist"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Skin %1 could not be read: %2").arg(path, file.errorString()));
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(&file, &error, &line, &column))
        throw Exception(QStringLiteral("Skin %1 is not a valid XML document: %2 (line %3, column %4)")
                            .arg(path, error)
                            .arg(line)
                            .arg(column));
    return document;
}

// An empty file name returns before any member changes, and a host without the paint box throws
// before the document is opened. The host is kept by address, so it has to stay alive while the
// skin is used.
void TSkinController::LoadSkin(ISkinHost& host, const QString& skinFile)
{
    if (skinFile.isEmpty())
        return;
    m_host = &host;
    m_hostWidget = host.SkinWidget();
    m_paintBox = nullptr;
    for (auto* box : m_hostWidget->findChildren<TSkinGuiPaintbox*>()) {
        if (box->objectName().compare(kPaintBoxName, Qt::CaseInsensitive) == 0) {
            m_paintBox = box;
            break;
        }
    }
    if (m_paintBox == nullptr)
        throw Exception(QStringLiteral("%1.LoadSkin: %2 has no paint box %3")
                            .arg(ClassName(), HostName(), kPaintBoxName));
    const QDomDocument document = OpenSkinDocument(skinFile);
    const QDomElement root = document.documentElement();

    m_evaluator->SetVariables(m_skinVariables);
    const QString backgroundFile = GetBackgroundFile(root);
    // Has to run before LoadBackground, because the composer looks up the image maps by name.
    m_imageMaps->LoadRessources(TSkinXml::Child(root, QStringLiteral("ressources")), m_skinFolder,
                                HostName());
    // The flag m_hasBackgroundPicture decides in LoadElements whether pictures and panels become
    // controls: with a background they may already be painted into it.
    if (!backgroundFile.isEmpty()) {
        LoadBackground(backgroundFile, root);
    } else {
        ApplySize(root);
        m_hasBackgroundPicture = false;
    }
    ApplyBackgroundColor(root);
    m_fontColor = TSkinColor::Parse(TXmlTools::RequiredChild(root, QStringLiteral("fontcolor")).text());
    const QDomElement activeButton = TSkinXml::Child(root, QStringLiteral("activebutton"));
    // The pen is 4 wide when the element is missing, but LoadActiveButton starts from 2 when it is
    // present without a width.
    if (!activeButton.isNull())
        LoadActiveButton(activeButton);
    else
        m_activeButton = TSkinActiveButton{QColor(255, 255, 0), 4, 0, 0};
    for (const auto& control : m_paintBox->ControlList()) {
        if (auto* label = dynamic_cast<TSkinGuiLabel*>(control.get()))
            label->SetFontColor(m_fontColor);
    }
    LoadElements(TSkinXml::Child(root, QStringLiteral("elements")));
    Guarded(QStringLiteral("%1.InitializeTabControls").arg(ClassName()), [&] { m_tabControls.Initialize(); });
    // The state AdjustSize compares with, so that it works only after a real change.
    m_layoutResolution = Resolution().AsString();
    m_layoutHostSize = GetHostSize();
}

// A backgrounds element, when present, decides alone; the single background element is then not
// consulted. An empty result means that the skin has no picture.
QString TSkinController::GetBackgroundFile(const QDomElement& root) const
{
    const QDomElement backgrounds = TSkinXml::Child(root, QStringLiteral("backgrounds"));
    if (!backgrounds.isNull())
        return TSkinXml::FindResolutionNode(QStringLiteral("background"), backgrounds, false, Resolution())
            .text();
    return TSkinXml::Child(root, QStringLiteral("background")).text();
}

// Sizes the host from the picture or the skin's position, composes the background at that size and
// hands it to the paint box. It runs on loading and again from AdjustSize when the resolution has
// changed, so it replaces what an earlier run registered.
void TSkinController::LoadBackground(const QString& file, const QDomElement& root)
{
    const std::vector<TSkinImageMap*> loadedBefore = m_imageMaps->LoadedMaps();
    const QString path = TSkinPath::Resolve(m_skinFolder, file);
    if (path.isEmpty())
        throw Exception(QStringLiteral("%1.LoadBackground: the background picture %2 does not exist")
                            .arg(ClassName(), m_skinFolder + file));
    const QImage picture = ReadSkinPicture(path);
    // Has to precede Compose, which paints at the size the host widget has by then.
    ApplyBackgroundImageSize(root, picture.width(), picture.height());

    const QByteArray jpeg = TSkinBackgroundComposer(*this).Compose(
        picture, TSkinXml::Child(root, QStringLiteral("elements")), m_hostWidget->size());
    // Composing loads image maps on demand. Those that were not loaded before are released again,
    // since their pixels are now in the JPEG; maps in use beforehand stay.
    for (TSkinImageMap* map : m_imageMaps->LoadedMaps()) {
        if (std::find(loadedBefore.begin(), loadedBefore.end(), map) == loadedBefore.end())
            map->Unload();
    }

    TSkinGuiPaintbox* box = m_paintBox;
    m_mappings->RemoveMappings(box);
    // A box that already shows a background gets the new one at once. Otherwise only the mapping
    // is registered here.
    const bool shown = !box->BackgroundBitmap().isNull();
    m_mappings->RegisterStreamMapping(
        jpeg,
        TSkinBitmapDestination{box, [box](const QImage& image) { box->SetBackgroundBitmap(image); }, true});
    if (shown)
        m_mappings->ReloadBitmap(box, m_skinFolder);
    m_hasBackgroundPicture = true;
}

// An all-zero rectangle means that the caller found no size. A default QRect compares equal to it,
// so ApplySize may leave its rectangle untouched to keep the host as it is.
void TSkinController::SetHostRect(const QRect& rect, const QString& logText)
{
    if (rect == QRect(0, 0, 0, 0))
        return;
    TLogFile::Instance().Log(HostName() + QStringLiteral(": ") + logText, TLogLevel::Debug);
    m_hostWidget->setGeometry(rect);
}

// Uses the skin's own position in design mode if there is one, else fills the parent. Without a
// usable position and without a parent the host keeps its geometry.
void TSkinController::ApplySize(const QDomElement& root)
{
    const QDomElement position =
        TSkinXml::FindResolutionNode(QStringLiteral("position"), root, true, Resolution());
    QRect rect;
    QString text;
    QWidget* parent = m_hostWidget->parentWidget();
    if (ReadHostMode(root) == HostMode::Design && !position.isNull()) {
        const TSkinPosition place(position);
        if (parent != nullptr) {
            rect = place.GetRect(parent->contentsRect().size());
        } else {
            rect = QRect(place.X(), place.Y(), place.Width(), place.Height());
        }
        // Keeps the size and only pushes the host inside the left and top edge: left -20 with
        // width 300 becomes left 0 with width 300.
        rect.moveTo(std::max(rect.left(), 0), std::max(rect.top(), 0));
        text = QStringLiteral("ApplySize defined position left %1, top %2, right %3, bottom %4")
                   .arg(rect.left())
                   .arg(rect.top())
                   .arg(rect.left() + rect.width())
                   .arg(rect.top() + rect.height());
    } else if (parent != nullptr) {
        rect = QRect(0, 0, parent->width(), parent->contentsRect().height());
        text = QStringLiteral("ApplySize inheriting parent size");
    }
    SetHostRect(rect, text);
}

// Lets the picture decide the dimensions that the mode leaves open. A position in design mode
// takes precedence over it. With a picture of 800 by 120 and a host of 1024 by 700, design gives
// 800 by 120, top gives 1024 by 120 and left gives 800 by 700.
void TSkinController::ApplyBackgroundImageSize(const QDomElement& root, int width, int height)
{
    const HostMode mode = ReadHostMode(root);
    const QDomElement position =
        TSkinXml::FindResolutionNode(QStringLiteral("position"), root, true, Resolution());
    if (!position.isNull() && mode == HostMode::Design) {
        ApplySize(root);
        return;
    }
    QRect rect(0, 0, 0, 0);
    QString text = QStringLiteral("ApplySize of backgroundImage");
    if (mode == HostMode::Top || mode == HostMode::Bottom || mode == HostMode::Design)
        rect.setHeight(height);
    if (mode == HostMode::Left || mode == HostMode::Right || mode == HostMode::Design)
        rect.setWidth(width);
    if (mode == HostMode::Top || mode == HostMode::Bottom) {
        // Only the height comes from the picture; the width stays the host's.
        rect.setWidth(m_hostWidget->width());
    } else if (mode == HostMode::Left || mode == HostMode::Right) {
        rect.setHeight(m_hostWidget->height());
    }
    if (width == 0 && height == 0 && m_hostWidget->parentWidget() != nullptr) {
        const QWidget* parent = m_hostWidget->parentWidget();
        rect = QRect(0, 0, parent->width(), parent->contentsRect().height());
        text = QStringLiteral("ApplySize inheriting parent size");
    }
    SetHostRect(rect, text);
}

void TSkinController::ApplyBackgroundColor(const QDomElement& root)
{
    Guarded(QStringLiteral("%1.ApplyBackgroundColor").arg(ClassName()), [&] {
        m_backgroundColor =
            TSkinColor::Parse(TXmlTools::RequiredChild(root, QStringLiteral("backgroundcolor")).text());
        const QDomElement color = TSkinXml::Child(root, QStringLiteral("color"));
        const QColor hostColor = color.isNull() ? m_backgroundColor : TSkinColor::Parse(color.text());
        QPalette palette = m_hostWidget->palette();
        palette.setColor(QPalette::Window, hostColor);
        m_hostWidget->setPalette(palette);
        // A child widget does not paint its palette's window colour unless this is switched on.
        m_hostWidget->setAutoFillBackground(true);
        m_paintBox->SetBackgroundColor(hostColor);
    });
}

void TSkinController::LoadActiveButton(const QDomElement& node)
{
    // Starts from fixed values, so that nothing of an earlier skin remains where this one is
    // silent.
    m_activeButton = TSkinActiveButton{QColor(255, 255, 0), 2, 0, 0};
    const QDomElement color = TSkinXml::Child(node, QStringLiteral("color"));
    if (!color.isNull())
        m_activeButton.color = TSkinColor::Parse(color.text());
    const QDomElement width = TSkinXml::Child(node, QStringLiteral("width"));
    if (!width.isNull())
        m_activeButton.penWidth = TSkinXml::ParseInt(width.text());
    const QDomElement roundEdge = TSkinXml::Child(node, QStringLiteral("roundedge"));
    if (!roundEdge.isNull()) {
        m_activeButton.roundEdgeX = TSkinXml::IntAttribute(roundEdge, QStringLiteral("x"));
        m_activeButton.roundEdgeY = TSkinXml::IntAttribute(roundEdge, QStringLiteral("y"));
    }
}

// Walks the elements in order and builds or styles what each one names. That order matters to the
// skin: a picture or timer that names a button by function finds it only if it exists already.
// Host children that no loaded element names are moved away at the end, apart from the exempt
// ones.
void TSkinController::LoadElements(const QDomElement& elements)
{
    QStringList unreferenced;
    // Only direct children that are widgets are candidates for being moved away; the list is taken
    // before the elements add anything.
    for (QObject* child : m_hostWidget->children()) {
        if (qobject_cast<QWidget*>(child) != nullptr)
            unreferenced << child->objectName();
    }
    const QList<QDomElement> children = TSkinXml::Children(elements, QString());
    m_elementTargets.assign(size_t(children.size()), {});
    TSkinControlElements builder(*this);
    for (int i = 0; i < children.size(); ++i) {
        const QDomElement& element = children[i];
        m_currentElement = i;
        try {
            // Skipping here also skips the removal from unreferenced below, so a host control
            // whose element does not apply is moved away like one that is not mentioned.
            if (element.hasAttribute(QStringLiteral("if")) && !EvaluateExpression(element))
                continue;
            // Must agree with TSkinBackgroundComposer::RenderElements, which uses the same default
            // to choose what it paints.
            const bool drawnInBackground =
                m_hasBackgroundPicture &&
                TSkinXml::BoolAttribute(element, QStringLiteral("renderInBackground"), true);
            if (IsTag(element, "control")) {
                if (m_paintBox->ControlExists(element.attribute(QStringLiteral("name"))))
                    builder.LoadSkinControl(element);
                else
                    LoadVclControl(element);
            } else if (IsTag(element, "button") || IsTag(element, "commandButton")) {
                builder.LoadButton(element);
            } else if (IsTag(element, "image") || IsTag(element, "linkimage")) {
                if (!drawnInBackground)
                    builder.LoadImage(element);
            } else if (IsTag(element, "label") || IsTag(element, "linklabel")) {
                builder.LoadLabel(element);
            } else if (IsTag(element, "timer")) {
                LoadTimer(element);
            } else if (IsTag(element, "warenkorb")) {
                m_hostControls->LoadWarenkorb(element);
            } else if (IsTag(element, "tabControl")) {
                m_tabControls.Load(element, m_hostWidget, m_paintBox, Resolution());
            } else if (IsTag(element, "panel")) {
                if (!drawnInBackground)
                    builder.LoadStylePanel(element, true);
            }
            // Reached for unknown tags too, so a named element of a kind not handled above still
            // counts as a reference.
            if (element.hasAttribute(QStringLiteral("name"))) {
                // Control names ignore case, as the lookups that styled the control do.
                const QString name = element.attribute(QStringLiteral("name"));
                unreferenced.removeIf(
                    [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
            }
        } catch (...) {
            // Reset before leaving, as Remember would otherwise file later positions under this
            // element.
            m_currentElement = -1;
            RethrowWrapped(
                QStringLiteral("%1.LoadElements(Element type %2, name %3)")
                    .arg(ClassName(), element.tagName(), element.attribute(QStringLiteral("name"))));
        }
    }
    m_currentElement = -1;
    HideUnreferencedControls(unreferenced);
}

// Searches all levels below the host, ignoring case. An empty name must not be searched for,
// because it would match the first unnamed widget.
QWidget* TSkinController::FindHostWidget(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    for (QWidget* widget : m_hostWidget->findChildren<QWidget*>()) {
        if (widget->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return widget;
    }
    return nullptr;
}

// Styles a widget that the host made itself. A missing one is only logged at debug level, so a
// skin may name controls that this host lacks.
void TSkinController::LoadVclControl(const QDomElement& node)
{
    const QString name = node.attribute(QStringLiteral("name"));
    QWidget* widget = FindHostWidget(name);
    if (widget == nullptr) {
        TLogFile::Instance().Log(
            QStringLiteral("Skin %1: Referenced control %2 not found").arg(HostName(), name),
            TLogLevel::Debug);
        return;
    }
    // Saved once and before the first change, so that UnloadSkin brings back the host's values and
    // not those of an earlier element.
    if (!m_origData->IsVclBackedUp(widget))
        m_origData->BackupVclControl(widget);
    ApplyPosition(node, TSkinGuiControlFacade::ForInstance(widget));
    if (node.hasAttribute(QStringLiteral("visible"))) {
        const QString visible = node.attribute(QStringLiteral("visible"));
        if (IsSkinExpression(visible))
            m_evaluator->AddVclControl(widget, visible);
        else
            widget->setVisible(TSkinXml::ParseBool(visible));
    }
    const QDomElement hint = TSkinXml::Child(node, QStringLiteral("hint"));
    if (!hint.isNull())
        widget->setToolTip(hint.text());
    m_hostControls->StyleByKind(node, *widget);
    AddProperties(node, widget);
}

// Sets the interval of a host timer and connects it to a function. The name of a skin button is
// tried first, then the handlers the host publishes.
void TSkinController::LoadTimer(const QDomElement& node)
{
    const QString name = node.attribute(QStringLiteral("name"));
    QTimer* timer = nullptr;
    for (QTimer* candidate : m_hostWidget->findChildren<QTimer*>()) {
        if (candidate->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            timer = candidate;
            break;
        }
    }
    if (timer == nullptr) {
        TLogFile::Instance().Log(
            QStringLiteral("Skin %1: Referenced control %2 not found").arg(HostName(), name),
            TLogLevel::Debug);
        return;
    }
    if (node.hasAttribute(QStringLiteral("interval")))
        timer->setInterval(TSkinXml::IntAttribute(node, QStringLiteral("interval")));
    const QString function = node.attribute(QStringLiteral("function"));
    if (!function.isEmpty()) {
        std::function<void()> handler;
        if (const auto button = m_paintBox->FindControl(function);
            button && dynamic_cast<TSkinGuiButton*>(button.get())) {
            // The weak pointer keeps the connection from holding the button alive. OnClick is read
            // when the timer fires, so a handler assigned after loading is also used.
            std::weak_ptr<TSkinGuiControl> weak = button;
            handler = [weak] {
                if (const auto control = weak.lock(); control && control->OnClick)
                    control->OnClick(*control);
            };
        } else {
            handler = m_host->PublishedHandler(function);
        }
        // The timer belongs to the host and outlives the skin, so the connection is kept for
        // UnloadSkin to cut. Otherwise a reload would connect the function a second time.
        if (handler)
            m_timerConnections.push_back(
                QObject::connect(timer, &QTimer::timeout, timer, [handler] { GuardEntry(handler); }));
    }
    AddProperties(node, timer);
}

void TSkinController::HideUnreferencedControls(const QStringList& names)
{
    for (const QString& name : names) {
        if (IsExemptName(name))
            continue;
        for (QObject* child : m_hostWidget->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget == nullptr || widget->objectName() != name)
                continue;
            TLogFile::Instance().Log(
                QStringLiteral("Skin %1: Control %2 is not referenced").arg(HostName(), name),
                TLogLevel::Debug);
            m_hostControls->MoveAway(*widget);
        }
    }
}

// Works out the rectangle from the host's current size, which is why the host is sized before the
// elements load. The target is recorded so that AdjustElementsSize can place it anew.
void TSkinController::ApplyPosition(const QDomElement& node, TSkinGuiControlFacade target)
{
    const TSkinPosition position(
        TSkinXml::FindResolutionNode(QStringLiteral("position"), node, false, Resolution()));
    const QRect rect = position.GetRect(HostClientSize());
    target.SetBounds(rect.left(), rect.top(), rect.width(), rect.height());
    Remember(target);
}

void TSkinController::Remember(const TSkinGuiControlFacade& target)
{
    if (m_currentElement >= 0 && size_t(m_currentElement) < m_elementTargets.size())
        m_elementTargets[size_t(m_currentElement)].push_back(target);
}

// Stores each property as a line name=value under the component's address. The address is compared
// as void*, so a lookup has to pass the same pointer type that was stored, TSkinGuiControl* for a
// skin control.
void TSkinController::AddProperties(const QDomElement& node, const void* component)
{
    for (const QDomElement& property :
         TSkinXml::Children(TSkinXml::Child(node, QStringLiteral("properties")), QString()))
        m_properties.emplace_back(component, property.attribute(QStringLiteral("name")) + QLatin1Char('=') +
                                                 property.attribute(QStringLiteral("value")));
}

// UnloadSkin leaves the counter alone, so a reload continues the numbering: after ctlSkinElement7
// comes ctlSkinElement8. Unnamed panels painted into the background use up numbers as well.
QString TSkinController::NextElementName()
{
    return kElementPrefix + QString::number(m_elementCounter++);
}

void TSkinController::AddCreated(const std::shared_ptr<TSkinGuiControl>& control)
{
    m_createdControls.push_back(control);
}

QStringList TSkinController::GetControlProperties(const void* component) const
{
    QStringList lines;
    for (const auto& [owner, line] : m_properties) {
        if (owner == component)
            lines << line;
    }
    return lines;
}

TSkinImageMap* TSkinController::FindImageMap(const QString& name) const
{
    return m_imageMaps->Find(name);
}

// The composer and LoadElements both ask here, so an element gets the same answer in both as long
// as the skin variables stay unchanged. The pos attribute, or else the name, only identifies the
// element in the message.
bool TSkinController::EvaluateExpression(const QDomElement& element) const
{
    const QString text = element.attribute(QStringLiteral("if"));
    const QString which = element.hasAttribute(QStringLiteral("pos"))
                              ? element.attribute(QStringLiteral("pos"))
                              : element.attribute(QStringLiteral("name"));
    return Guarded(
        QStringLiteral("%1.EvaluateExpression: error evaluating %2 %3").arg(ClassName(), which, text),
        [&] { return TSkinExpression::FromString(text).Evaluate(m_skinVariables); });
}

void TSkinController::SetOnCommand(TSkinControlCommandRepository::CommandEvent handler)
{
    m_commands->SetOnCommand(std::move(handler));
}

void TSkinController::SetCommandState(const QString& name, const QStringList& parameters,
                                      const QString& customId, TSkinCommandState state)
{
    m_commands->SetCommandState(name, parameters, customId, state);
}

TSkinCommandState TSkinController::GetCommandState(const QString& name, const QStringList& parameters) const
{
    return m_commands->GetCommandState(name, parameters);
}

std::vector<const TSkinCommand*> TSkinController::FindCommands(const QString& prefix) const
{
    return m_commands->FindCommands(prefix);
}

// The box comes first, then the pictures of the mappings, and the drawing last, so that it shows
// both.
void TSkinController::SwapIn()
{
    if (m_paintBox == nullptr)
        return;
    m_paintBox->SwapIn();
    m_mappings->SwapIn(HostName(), m_skinFolder);
    m_paintBox->Draw();
}

void TSkinController::SwapOut()
{
    if (m_paintBox == nullptr)
        return;
    CloseToolbars();
    m_paintBox->SwapOut();
    m_mappings->SwapOut();
}

// Undoes LoadSkin in an order that keeps references valid. Pictures are swapped out and host
// values restored first; link extenders go before the controls they were given, and the controls
// are released before the image maps. Without a paint box there is nothing to undo.
void TSkinController::UnloadSkin()
{
    if (m_paintBox == nullptr)
        return;
    SwapOut();
    m_origData->RestoreAll();
    m_origData->Clear();
    m_hostControls->Restore();
    m_properties.clear();
    m_evaluator->Clear();
    m_linkExtenders.clear();
    for (const auto& connection : m_timerConnections)
        QObject::disconnect(connection);
    m_timerConnections.clear();
    for (const auto& viewport : m_createdViewports) {
        if (viewport) {
            m_paintBox->RemoveOverlayViewport(viewport.data());
            delete viewport.data();
        }
    }
    m_createdViewports.clear();
    for (const auto& control : m_createdControls)
        m_paintBox->RemoveControl(*control);
    m_tabControls.Clear();
    m_mappings->RemoveMappings(m_paintBox);
    m_mappings->Clear();
    m_commands->Clear();
    // Comes after the mappings and commands registered with these controls are cleared, since this
    // may drop the last reference to them.
    m_createdControls.clear();
    m_imageMaps->Clear();
    m_elementTargets.clear();
    m_hasBackgroundPicture = false;
}

// Only a changed GetHostSize leads to work. A new size alone just resizes the host; a new
// resolution also recomposes the background, if there is one, and moves the elements.
void TSkinController::AdjustSize(const QString& skinFile)
{
    if (!m_hostWidget || m_paintBox == nullptr)
        return;
    const QSize hostSize = GetHostSize();
    if (hostSize == m_layoutHostSize)
        return;
    Guarded(QStringLiteral("%1.AdjustSize").arg(ClassName()), [&] {
        const QDomDocument document = OpenSkinDocument(skinFile);
        const QDomElement root = document.documentElement();
        const QString resolution = Resolution().AsString();
        const QString backgroundFile = GetBackgroundFile(root);
        if (!backgroundFile.isEmpty() && resolution != m_layoutResolution)
            LoadBackground(backgroundFile, root);
        else
            ApplySize(root);
        if (resolution != m_layoutResolution) {
            AdjustElementsSize(TSkinXml::Child(root, QStringLiteral("elements")));
            Guarded(QStringLiteral("%1.InitializeTabControls").arg(ClassName()),
                    [&] { m_tabControls.SwapOutClosedToolbars(); });
            m_layoutResolution = resolution;
        }
        // Reached only when nothing above has thrown; after a failure the old value stays and the
        // next call tries again.
        m_layoutHostSize = hostSize;
    });
}

void TSkinController::AdjustElementsSize(const QDomElement& elements)
{
    Guarded(QStringLiteral("%1.AdjustElementsSize").arg(ClassName()), [&] {
        const QList<QDomElement> children = TSkinXml::Children(elements, QString());
        // The index must match the one LoadElements used, so skinFile has to be the skin that was
        // loaded.
        for (int i = 0; i < children.size(); ++i) {
            if (IsTag(children[i], "tabControl")) {
                if (TSkinTabControl* tabControl =
                        FindTabControl(children[i].attribute(QStringLiteral("name")), true))
                    tabControl->ReloadResolutionDependencies(children[i], Resolution());
            }
            const QDomElement position =
                TSkinXml::FindResolutionNode(QStringLiteral("position"), children[i], true, Resolution());
            if (position.isNull())
                continue;
            const QRect rect = TSkinPosition(position).GetRect(HostClientSize());
            std::vector<TSkinGuiControlFacade> targets;
            if (size_t(i) < m_elementTargets.size())
                targets = m_elementTargets[size_t(i)];
            // Nothing was recorded for elements that were skipped or did not go through
            // ApplyPosition; these are looked up by name.
            if (targets.empty()) {
                TSkinGuiControlFacade named = TSkinGuiControlFacade::ForName(
                    children[i].attribute(QStringLiteral("name")), m_hostWidget, m_paintBox);
                if (named.HasControl())
                    targets.push_back(named);
            }
            for (TSkinGuiControlFacade& target : targets) {
                if (target.HasControl())
                    target.SetBounds(rect.left(), rect.top(), rect.width(), rect.height());
            }
        }
    });
}

TSkinTabControl* TSkinController::FindTabControl(const QString& name, bool quiet) const
{
    TSkinTabControl* tabControl = m_tabControls.Find(name);
    if (tabControl == nullptr && !quiet)
        throw Exception(QStringLiteral("TabControl %1 not defined in skin %2").arg(name, HostName()));
    return tabControl;
}

void TSkinController::CloseToolbars()
{
    Guarded(QStringLiteral("%1.CloseToolbars").arg(ClassName()), [&] { m_tabControls.CloseToolbars(); });
}

} // namespace kvr
