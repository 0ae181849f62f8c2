#pragma once

// What the skin engine needs of the frame or form it skins.

#include <functional>

#include <QString>

class QWidget;

namespace kvr {

/// A frame or form a skin is loaded onto. Its widget owns the paint box "pbxSkinGui" and the
/// designed controls the skin places by name.
class ISkinHost
{
public:
    virtual ~ISkinHost() = default;

    virtual QWidget* SkinWidget() = 0;
    /// The handler a skin's timer may name when no skin button of that name exists ("btnNextClick");
    /// empty when the host publishes none of that name.
    virtual std::function<void()> PublishedHandler(const QString& name) { return {}; }
};

/// A skinned frame as the skin server sees it: reloaded after new skin files arrived.
class ISkinTask
{
public:
    virtual ~ISkinTask() = default;

    /// UnloadSkin, then LoadSkin with the frame's skin file.
    virtual void ReloadSkin() = 0;
    virtual bool IsTaskVisible() const = 0;
    virtual void ShowTask() = 0;
};

} // namespace kvr
