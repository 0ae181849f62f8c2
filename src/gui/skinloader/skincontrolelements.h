#pragma once

// The skin elements that become skin controls on the paint box.

#include <memory>

#include <QDomElement>
#include <QString>

namespace kvr {

class TSkinController;
class TSkinGuiControl;
class TSkinGuiStylePanel;

/// Builds buttons, pictures, labels and framed panels from their skin elements, and styles the skin
/// controls a frame made in code, for the controller that loads the skin.
class TSkinControlElements
{
public:
    explicit TSkinControlElements(TSkinController& controller) : m_controller(controller) {}

    /// A `control` element naming a skin control of the paint box, and the styling part of buttons.
    void LoadSkinControl(const QDomElement& node);
    /// `button` and `commandButton`.
    void LoadButton(const QDomElement& node);
    /// `image` and `linkimage`.
    void LoadImage(const QDomElement& node);
    /// `label` and `linklabel`.
    void LoadLabel(const QDomElement& node);
    /// A framed panel; without `addToBox` a stand-alone one for the background picture.
    std::shared_ptr<TSkinGuiStylePanel> LoadStylePanel(const QDomElement& node, bool addToBox);

private:
    void StyleControl(const QDomElement& node, const std::shared_ptr<TSkinGuiControl>& control);
    void LoadButtonImages(const QDomElement& node, TSkinGuiControl& button);

    TSkinController& m_controller;
};

/// Point sizes of skin fonts become pixels as the screen of 96 dots per inch showed them.
int SkinFontPixelSize(int points);

} // namespace kvr
