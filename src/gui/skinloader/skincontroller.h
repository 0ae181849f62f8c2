#pragma once

// Loads one skin file onto one frame or form and takes it down again.

#include <functional>
#include <memory>
#include <vector>

#include <QColor>
#include <QDomDocument>
#include <QDomElement>
#include <QMetaObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include "gui/skin/skinguicontrolfacade.h"
#include "gui/skincommands/skincommandrepository.h"
#include "gui/skintabs/skintabcontrols.h"
#include "settings/application/screenresolution.h"

class QWidget;

namespace kvr {

class ISkinHost;
class IUrlOpener;
class TSkinControlExpressionEvaluator;
class TSkinControlImageMappingRepository;
class TSkinControlOrigDataRepository;
class TSkinHostControls;
class TSkinGuiControl;
class TSkinGuiControlLinkExtender;
class TSkinGuiOverlayViewport;
class TSkinGuiPaintbox;
class TSkinImageMap;
class TSkinImageMaps;
class TSkinTabControl;

/// The highlight frame of the buttons a skin styles.
struct TSkinActiveButton
{
    QColor color;
    int penWidth = 0;
    int roundEdgeX = 0;
    int roundEdgeY = 0;
};

/// Reads a skin file of the program's skin folder for one host: sizes the host, composes the
/// background picture, declares the image maps, builds and styles the elements on the host's paint box
/// "pbxSkinGui", places the host's own controls, and keeps what later steps (commands, swapping,
/// re-layout) work with. UnloadSkin undoes all of it, so that a reload can follow.
class TSkinController
{
public:
    TSkinController();
    ~TSkinController();
    TSkinController(const TSkinController&) = delete;
    TSkinController& operator=(const TSkinController&) = delete;

    static QString ClassName() { return QStringLiteral("TSkinController"); }

    /// The folder of the skin files, ending with "/"; the program folder's "skin/" by default.
    const QString& SkinFolder() const { return m_skinFolder; }
    void SetSkinFolder(const QString& folder);
    /// The screen resolution layouts are chosen for; the application's by default.
    void SetResolutionSource(std::function<TScreenResolution()> source) { m_resolution = std::move(source); }
    /// Where link pictures open their targets; the desktop by default.
    void SetUrlOpener(IUrlOpener* opener) { m_urlOpener = opener; }

    /// Loads `skinFile` onto `host`; nothing when the name is empty. Raises "Skin <folder><file> does not
    /// exist" for a missing file and the element's type and name for a failing element.
    void LoadSkin(ISkinHost& host, const QString& skinFile);
    void UnloadSkin();
    /// Re-layout after the host was resized: the host is sized again; the background is recomposed and
    /// the elements are placed again only when the screen resolution changed since the last layout.
    void AdjustSize(const QString& skinFile);
    /// The host is about to be shown: pictures are loaded.
    void SwapIn();
    /// The host was hidden: pictures are dropped.
    void SwapOut();

    /// The "name=value" property lines the skin declared for `component` (a skin control or a widget).
    QStringList GetControlProperties(const void* component) const;
    TSkinImageMap* FindImageMap(const QString& name) const;

    void SetOnCommand(TSkinControlCommandRepository::CommandEvent handler);
    void SetCommandState(const QString& name, const QStringList& parameters, const QString& customId,
                         TSkinCommandState state);
    TSkinCommandState GetCommandState(const QString& name, const QStringList& parameters) const;
    std::vector<const TSkinCommand*> FindCommands(const QString& prefix) const;
    /// The element's `if`; raises "TSkinController.EvaluateExpression: error evaluating <pos or name> <if>".
    bool EvaluateExpression(const QDomElement& element) const;

    /// The last tab control of that name ignoring case; without one null when `quiet`, else raises
    /// "TabControl <name> not defined in skin <host>".
    TSkinTabControl* FindTabControl(const QString& name, bool quiet = false) const;
    /// Closes the toolbars of every tab control that is not pinned; errors are wrapped with
    /// "TSkinController.CloseToolbars".
    void CloseToolbars();

    ISkinHost* Host() const { return m_host; }
    TSkinGuiPaintbox* PaintBox() const { return m_paintBox; }
    const QColor& BackgroundColor() const { return m_backgroundColor; }
    const QColor& FontColor() const { return m_fontColor; }
    bool HasBackgroundPicture() const { return m_hasBackgroundPicture; }
    const TSkinActiveButton& ActiveButton() const { return m_activeButton; }
    int ElementCounter() const { return m_elementCounter; }
    const QString& LayoutResolution() const { return m_layoutResolution; }
    QSize LayoutHostSize() const { return m_layoutHostSize; }
    /// Copied into the expression evaluator at every load; nothing in the program fills it.
    QStringList& SkinVariables() { return m_skinVariables; }

private:
    friend class TSkinControlElements;
    friend class TSkinBackgroundComposer;
    friend class TSkinHostControls;

    QDomDocument OpenSkinDocument(const QString& skinFile) const;
    QString HostName() const;
    TScreenResolution Resolution() const;
    QSize HostClientSize() const;
    QSize GetHostSize() const;

    QString GetBackgroundFile(const QDomElement& root) const;
    void LoadBackground(const QString& file, const QDomElement& root);
    void ApplyBackgroundImageSize(const QDomElement& root, int width, int height);
    void ApplySize(const QDomElement& root);
    void SetHostRect(const QRect& rect, const QString& logText);
    void ApplyBackgroundColor(const QDomElement& root);
    void LoadActiveButton(const QDomElement& node);
    void LoadElements(const QDomElement& elements);
    void AdjustElementsSize(const QDomElement& elements);

    void LoadVclControl(const QDomElement& node);
    void LoadTimer(const QDomElement& node);
    void HideUnreferencedControls(const QStringList& names);
    QWidget* FindHostWidget(const QString& name) const;

    /// Applies `position` (chosen by resolution, required) to a skin control or widget.
    void ApplyPosition(const QDomElement& node, TSkinGuiControlFacade target);
    void AddProperties(const QDomElement& node, const void* component);
    /// A generated name "ctlSkinElement<n>"; the counter goes on across reloads.
    QString NextElementName();
    /// Keeps a control the skin created (the controller's reference) and remembers it for re-layout.
    void AddCreated(const std::shared_ptr<TSkinGuiControl>& control);
    void Remember(const TSkinGuiControlFacade& target);

    QString m_skinFolder;
    std::function<TScreenResolution()> m_resolution;
    IUrlOpener* m_urlOpener = nullptr;
    int m_elementCounter = 0;
    ISkinHost* m_host = nullptr;
    QPointer<QWidget> m_hostWidget;
    TSkinGuiPaintbox* m_paintBox = nullptr;
    std::unique_ptr<TSkinControlOrigDataRepository> m_origData;
    std::unique_ptr<TSkinHostControls> m_hostControls;
    std::unique_ptr<TSkinControlExpressionEvaluator> m_evaluator;
    std::unique_ptr<TSkinControlImageMappingRepository> m_mappings;
    std::unique_ptr<TSkinControlCommandRepository> m_commands;
    std::vector<std::pair<const void*, QString>> m_properties;
    QStringList m_skinVariables;
    std::unique_ptr<TSkinImageMaps> m_imageMaps;
    std::vector<std::shared_ptr<TSkinGuiControl>> m_createdControls;
    TSkinTabControls m_tabControls;
    std::vector<QPointer<TSkinGuiOverlayViewport>> m_createdViewports;
    std::vector<std::unique_ptr<TSkinGuiControlLinkExtender>> m_linkExtenders;
    std::vector<QMetaObject::Connection> m_timerConnections;
    TSkinActiveButton m_activeButton;
    QColor m_backgroundColor;
    QColor m_fontColor;
    bool m_hasBackgroundPicture = false;
    QString m_layoutResolution;
    QSize m_layoutHostSize;
    /// The controls each element of `elements` styled or built, by the element's place, so that a change
    /// of resolution places them again whether they carry a name of their own or a generated one.
    std::vector<std::vector<TSkinGuiControlFacade>> m_elementTargets;
    int m_currentElement = -1;
};

} // namespace kvr
