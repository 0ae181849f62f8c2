#pragma once

// The question to the customer about an image that is too small or of low quality for an article.

#include <cstdint>

#include <QString>

#include "business/image/imagevalidator.h"

namespace kvr {

/// What the size question needs of an article: its name and its print size in whole centimetres.
struct TImageSizeArticle
{
    QString name;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool HasFormat() const { return width >= 1 && height >= 1; }
};

/// Asks through the prompter whether an image that does not fit an article's size is used anyway.
class TImageSizeCheckerDlg
{
public:
    enum Mode
    {
        AddImage = 0,
        ChangeFormat = 1,
        CutOut = 2,
    };
    enum Answer
    {
        GoOn = 0,
        Skip = 1,
        Cancel = 2,
    };

    /// 0 go on, 1 skip the image (or do not go on), 2 cancel the whole action.
    static int Check(std::int32_t imageWidth, std::int32_t imageHeight, const TImageSizeArticle& article,
                     int mode, const QString& fileName, const TImageThresholds& thresholds);
};

} // namespace kvr
