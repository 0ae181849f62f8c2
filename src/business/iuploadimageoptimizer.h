#pragma once

// The seam through which a transfer has the next image prepared while it sends the current one.

#include <functional>
#include <memory>

#include <QString>

namespace kvr {

class TAuftragUploadPosition;

/// Prepares the file of one upload position for the transfer on a thread of its own (downsizing,
/// sRGB, file format, safe names). It touches only its position; the transfer reads the position
/// again only after Wait.
class IUploadImageOptimizer
{
public:
    /// Makes the optimiser of `position` (not yet started); `optimize` is the user's choice of image
    /// upload optimisation. May raise when the position cannot be optimised.
    using Factory = std::function<std::unique_ptr<IUploadImageOptimizer>(TAuftragUploadPosition& position, bool optimize)>;

    virtual ~IUploadImageOptimizer() = default;

    virtual void Start() = 0;
    /// Blocks until the optimiser has ended.
    virtual void Wait() = 0;
    /// The optimiser ended with an error.
    virtual bool Failed() const = 0;
    virtual QString ErrorText() const = 0;

    /// Installs the optimiser the transfers use; without one the files are sent as they are.
    static void SetFactory(Factory factory);
    /// A new optimiser for `position`, or null when none is installed.
    static std::unique_ptr<IUploadImageOptimizer> Create(TAuftragUploadPosition& position, bool optimize);
};

} // namespace kvr
