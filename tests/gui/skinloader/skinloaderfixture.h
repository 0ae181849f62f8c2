#pragma once

// A skinned test host: a frame widget with its paint box and designed controls, a skin folder of its
// own with small image maps, and the log in a folder of its own.

#include <functional>
#include <map>
#include <memory>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "gui/skin/skinguipaintbox.h"
#include "gui/skinloader/skincontroller.h"
#include "gui/skinloader/skinhost.h"
#include "support/scopedlog.h"

namespace kvr::test {

/// A frame as the skin engine sees it, with published handlers a test can add.
class TestSkinHost : public ISkinHost, public ISkinTask
{
public:
    explicit TestSkinHost(QWidget* parent = nullptr) : widget(std::make_unique<QWidget>(parent))
    {
        widget->setObjectName(QStringLiteral("FraTest"));
        widget->resize(1000, 700);
        box = new TSkinGuiPaintbox(widget.get());
        box->setObjectName(QStringLiteral("pbxSkinGui"));
        box->setGeometry(0, 0, 1000, 700);
    }

    QWidget* SkinWidget() override { return widget.get(); }
    std::function<void()> PublishedHandler(const QString& name) override
    {
        const auto found = handlers.find(name);
        return found == handlers.end() ? std::function<void()>() : found->second;
    }

    void ReloadSkin() override
    {
        ++reloads;
        if (onReload)
            onReload();
    }
    bool IsTaskVisible() const override { return visible; }
    void ShowTask() override { ++shows; }

    std::unique_ptr<QWidget> widget;
    TSkinGuiPaintbox* box = nullptr;
    std::map<QString, std::function<void()>> handlers;
    std::function<void()> onReload;
    bool visible = false;
    int reloads = 0;
    int shows = 0;
};

/// Four 60x30 blocks per row in "buttons.png" (240x120): red, green, blue, white in row 0, their
/// darker variants below; "other.png" 100x40 in yellow.
class SkinLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        skinFolder = m_dir.path() + QStringLiteral("/skin/");
        ASSERT_TRUE(QDir().mkpath(skinFolder));
        QImage buttons(240, 120, QImage::Format_ARGB32);
        buttons.fill(Qt::transparent);
        QPainter painter(&buttons);
        const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::white};
        for (int i = 0; i < 4; ++i) {
            painter.fillRect(i * 60, 0, 60, 30, colors[i]);
            painter.fillRect(i * 60, 30, 60, 30, colors[i].darker());
        }
        painter.end();
        ASSERT_TRUE(buttons.save(skinFolder + QStringLiteral("buttons.png")));
        QImage other(100, 40, QImage::Format_RGB32);
        other.fill(Qt::yellow);
        ASSERT_TRUE(other.save(skinFolder + QStringLiteral("other.png")));
        controller.SetSkinFolder(skinFolder);
        controller.SetResolutionSource([this] { return resolution; });
    }

    void TearDown() override { controller.UnloadSkin(); }

    /// Writes `layout_test.xml` (or `name`) with `body` inside a root that has the required colours.
    QString WriteSkin(const QString& body, const QString& name = QStringLiteral("layout_test.xml"),
                      const QString& rootAttributes = QString())
    {
        QFile file(skinFolder + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("<skin %1><backgroundcolor>clWhite</backgroundcolor><fontcolor>clBlack</fontcolor>"
                           "<ressources><map name=\"buttons\" file=\"buttons.png\"/>"
                           "<map name=\"other\" file=\"other.png\"/></ressources>%2</skin>")
                .arg(rootAttributes, body)
                .toUtf8());
        return name;
    }

    void Load(const QString& name = QStringLiteral("layout_test.xml")) { controller.LoadSkin(host, name); }

    ScopedLog log;
    QString skinFolder;
    TScreenResolution resolution = TScreenResolution::CreateSize(1024, 768);
    TestSkinHost host;
    TSkinController controller;

private:
    QTemporaryDir m_dir;
};

} // namespace kvr::test
