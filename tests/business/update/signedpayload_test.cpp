// The lab's signature on a shipped program: only the untouched payload under the configured key passes.
#include <memory>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "business/update/signedpayload.h"
#include "support/settingsfixture.h"
#include "system/exception.h"

namespace kvr {
namespace {

/// A fresh Ed25519 key pair that signs bodies the way the lab does.
class TestSigner
{
public:
    // EVP_PKEY_keygen allocates the key, and m_key takes ownership of it. The context is needed
    // for generation only and is freed here.
    TestSigner()
    {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(context);
        EVP_PKEY* key = nullptr;
        EVP_PKEY_keygen(context, &key);
        EVP_PKEY_CTX_free(context);
        m_key.reset(key);
    }
    QByteArray PublicKey() const
    {
        QByteArray raw(32, '\0');
        // OpenSSL reads `size` as the room in the buffer and writes back the length used. A raw
        // Ed25519 public key has 32 bytes.
        size_t size = 32;
        EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char*>(raw.data()), &size);
        return raw;
    }
    QByteArray Sign(const QByteArray& payload) const
    {
        QByteArray signature(64, '\0');
        size_t size = 64;
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        // Ed25519 hashes internally, so no digest may be named here, and the message is signed in
        // one call instead of in pieces. The signature has 64 bytes.
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key.get());
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(payload.constData()), size_t(payload.size()));
        EVP_MD_CTX_free(context);
        // The signed form is the payload, then the 64 signature bytes, then the marker at the very
        // end.
        return payload + signature + TSignedPayload::Marker();
    }

private:
    // Lets unique_ptr release the key through OpenSSL, since EVP_PKEY is an opaque type that
    // delete cannot handle.
    struct Free
    {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    std::unique_ptr<EVP_PKEY, Free> m_key;
};

TEST(SignedPayloadTest, OnlyTheUntouchedPayloadUnderTheConfiguredKeyPasses)
{
    const TestSigner lab;
    const TestSigner other;
    const QByteArray payload = "#!/bin/sh\necho setup\n";
    const QByteArray signedBody = lab.Sign(payload);
    EXPECT_EQ(payload, TSignedPayload::Verify(signedBody, lab.PublicKey()));

    QByteArray tampered = signedBody;
    // Flips one bit of the fourth byte, turning the b of "/bin" into B. The length stays the same,
    // so the signature is still found and the failure comes from checking it.
    tampered[3] = char(tampered[3] ^ 0x20);
    struct Case
    {
        const char* name;
        QByteArray body;
        QByteArray key;
        QString error;
    };
    // The error texts separate a signature that does not match from one that is absent and from a
    // missing key. A body made of the marker alone has no room for a signature and counts as
    // unsigned.
    const Case cases[] = {
        {"a payload byte changed", tampered, lab.PublicKey(), "Die Signatur"},
        {"another key", signedBody, other.PublicKey(), "Die Signatur"},
        {"no signature", payload, lab.PublicKey(), "keine Signatur"},
        {"only the marker", TSignedPayload::Marker(), lab.PublicKey(), "keine Signatur"},
        {"no key configured", signedBody, QByteArray(), "kein Schlüssel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            TSignedPayload::Verify(c.body, c.key);
            // Records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            EXPECT_TRUE(ExceptionMessage(e).contains(c.error)) << ExceptionMessage(e).toStdString();
        }
    }
}

TEST(SignedPayloadTest, AFileKeepsOnlyItsPayloadWhenItPassesAndIsDeletedWhenNot)
{
    const TestSigner lab;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kvr-setup"));
    ASSERT_TRUE(test::WriteAll(path, lab.Sign("payload")));
    TSignedPayload::VerifyFile(path, lab.PublicKey());
    EXPECT_EQ(QByteArray("payload"), test::ReadAll(path));
    // A file that passes must be executable by its owner, while the group may not read it and
    // others may neither read nor run it.
    EXPECT_TRUE(QFile::permissions(path) & QFile::ExeOwner);
    EXPECT_FALSE(QFile::permissions(path) & (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup));

    // The bare payload has no signature, so VerifyFile throws and also removes the file, which
    // keeps an unverified program from being started later.
    ASSERT_TRUE(test::WriteAll(path, "payload"));
    EXPECT_THROW(TSignedPayload::VerifyFile(path, lab.PublicKey()), std::exception);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace kvr
