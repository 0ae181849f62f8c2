#pragma once

// Turns the status of a finishing job into a line for the finish page.

#include <cstdint>

#include <QImage>
#include <QString>

namespace kvr {

/// The picture control of a finish page that shows the file being handled; the skin's bitmap
/// control implements it.
class IStatusPicture
{
public:
    virtual ~IStatusPicture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    /// A null image clears the picture.
    virtual void SetPicture(const QImage& picture) = 0;
    virtual bool HasPicture() const = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
};

/// Base of the status handlers of the finish pages: the German text of the last status and its
/// kind, and the picture of the file being handled.
class TAuftragFinishStatusHandler
{
public:
    static constexpr std::uint8_t KindError = 0;
    static constexpr std::uint8_t KindInformation = 2;

    virtual ~TAuftragFinishStatusHandler() = default;

    const QString& StatusText() const { return m_statusText; }
    std::uint8_t Kind() const { return m_kind; }

    /// Shows a thumbnail of `file` on white in `control` (nothing without a control or one lower than
    /// 20 pixels); an empty or missing file clears it. The control is shown when a file was given and
    /// hidden otherwise. A picture that cannot be loaded is logged, never raised.
    void ChangeImage(const QString& file, IStatusPicture* control) const;
    virtual QString ClassName() const { return QStringLiteral("TAuftragFinishStatusHandler"); }

protected:
    void SetResult(const QString& text, std::uint8_t kind)
    {
        m_statusText = text;
        m_kind = kind;
    }

private:
    QString m_statusText;
    std::uint8_t m_kind = KindInformation;
};

} // namespace kvr
