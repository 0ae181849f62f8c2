#pragma once

// The lab's signature on programs it ships: setups and installers.

#include <QByteArray>
#include <QString>

namespace kvr {

/// A downloaded program checked by TInstallerSignature, with the reason for the user when it fails and
/// the file left holding only the checked payload. Only the key of the installation configuration is
/// trusted, never one that a download could bring.
class TSignedPayload
{
public:
    TSignedPayload() = delete;

    static QByteArray Marker() { return QByteArrayLiteral("KVRSIG01"); }
    /// The length of the Ed25519 signature before the marker.
    static constexpr int SignatureSize = 64;

    /// The payload of `body` when its signature verifies against the raw 32-byte `publicKey`;
    /// raises with a German text for the user otherwise (no key, no signature, a wrong signature).
    static QByteArray Verify(const QByteArray& body, const QByteArray& publicKey);
    /// Verifies the file at `path` and leaves there only its payload, executable by its owner alone.
    /// A file that fails is deleted and the error raised.
    static void VerifyFile(const QString& path, const QByteArray& publicKey);
};

} // namespace kvr
