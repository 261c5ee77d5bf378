// The ciphers against the openssl command on texts of 0 to 80 bytes, with the driver's padding
// built by hand: openssl enciphers the padded text without padding of its own. scripts/deps
// installs openssl (its legacy provider holds DES); without it the tests fail.
#include <cstdlib>
#include <string>
#include <vector>

#include "common/crypto/cipher.h"
#include "common/tests/crypto/cipher_test_util.h"
#include "testkit/testkit.h"

namespace {

using ciphertest::Pattern;
using ciphertest::ToHex;

constexpr int kLongestText = 80;

class OpensslCrossCheck : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        ASSERT_EQ(std::system("openssl version >/dev/null 2>&1"), 0)
            << "the openssl command is not installed; scripts/deps installs it";
        dir_ = testkit::MakeTempDir("zuntar-openssl-");
    }
    void TearDown() override
    {
        testkit::RemoveTree(dir_);
        testkit::PlatformTest::TearDown();
    }

    // Runs `openssl <command>` where the words IN and OUT stand for files holding `in` and
    // receiving the result; false when the command fails.
    bool Openssl(std::string command, const std::vector<BYTE>& in, std::vector<BYTE>* out)
    {
        const std::string inPath = dir_ + "/in.bin";
        const std::string outPath = dir_ + "/out.bin";
        testkit::WriteFileBytes(inPath, std::string(in.begin(), in.end()));
        testkit::RemoveTree(outPath);
        for (auto [word, path] : {std::pair<std::string, std::string>{"IN", inPath}, {"OUT", outPath}}) {
            command.replace(command.find(word), word.size(), "'" + path + "'");
        }
        if (std::system(("openssl " + command + " 2>/dev/null").c_str()) != 0) {
            return false;
        }
        std::string bytes = testkit::ReadFileBytes(outPath);
        out->assign(bytes.begin(), bytes.end());
        return true;
    }

    std::vector<BYTE> Digest(const std::vector<BYTE>& in)
    {
        std::vector<BYTE> out;
        EXPECT_TRUE(Openssl("dgst -sha256 -binary -out OUT IN", in, &out));
        return out;
    }

private:
    std::string dir_;
};

TEST_F(OpensslCrossCheck, Sha256)
{
    for (int len = 0; len <= kLongestText; ++len) {
        auto text = Pattern(size_t(len), 11);
        BYTE digest[kSha256DigestBytes];
        Sha256(text.data(), text.size(), digest);
        EXPECT_EQ(ToHex(digest, sizeof(digest)), ToHex(Digest(text))) << "length " << len;
    }
}

TEST_F(OpensslCrossCheck, Aes256CbcWithKeyText)
{
    // A test key text of the project, not a key of any device.
    const char keyText[] = "TestKeyTxt-0123456z!";
    static_assert(sizeof(keyText) == kAesKeyTextChars + 1);
    BYTE key[kAes256KeyBytes], iv[kAesBlockBytes];
    AesKeyFromText(keyText, key, iv);
    auto first = Digest(std::vector<BYTE>(keyText, keyText + 10));
    auto last = Digest(std::vector<BYTE>(keyText + 10, keyText + 20));
    ASSERT_EQ(ToHex(key, sizeof(key)), ToHex(first));
    ASSERT_EQ(ToHex(iv, sizeof(iv)), ToHex(last).substr(0, 2 * kAesBlockBytes));
    const std::string args =
        "enc -aes-256-cbc -nopad -K " + ToHex(first) + " -iv " + ToHex(iv, sizeof(iv)) + " -in IN -out OUT";

    for (int len = 0; len <= kLongestText; ++len) {
        SCOPED_TRACE(len);
        auto text = Pattern(size_t(len), 13);
        // n = 16 - (len mod 16) bytes of value n - 1.
        auto padded = text;
        int n = 16 - len % 16;
        padded.insert(padded.end(), size_t(n), BYTE(n - 1));
        std::vector<BYTE> expected;
        ASSERT_TRUE(Openssl(args, padded, &expected));

        std::vector<BYTE> buf = text;
        buf.resize(kLongestText + 16);
        int outLen = -1;
        ASSERT_TRUE(AesEncryptText(buf.data(), len, int(buf.size()), FALSE, keyText, &outLen));
        ASSERT_EQ(outLen, int(expected.size()));
        EXPECT_EQ(ToHex(buf.data(), size_t(outLen)), ToHex(expected));

        int textLen = -1;
        ASSERT_TRUE(AesDecryptText(buf.data(), outLen, keyText, &textLen));
        EXPECT_EQ(textLen, len);
        EXPECT_EQ(ToHex(buf.data(), size_t(len)), ToHex(text));
    }
}

TEST_F(OpensslCrossCheck, DesEcbPadded)
{
    // A test key of the project.
    const std::vector<BYTE> key = {0x3b, 0x38, 0x98, 0x37, 0x15, 0x20, 0xf7, 0x5e};
    const std::string args =
        "enc -des-ecb -nopad -K " + ToHex(key) + " -provider legacy -provider default -in IN -out OUT";
    std::vector<BYTE> probe;
    ASSERT_TRUE(Openssl(args, std::vector<BYTE>(8, 0), &probe))
        << "this openssl has no legacy provider for DES; scripts/deps installs openssl with it";

    for (int len = 0; len <= kLongestText; ++len) {
        SCOPED_TRACE(len);
        auto text = Pattern(size_t(len), 17);
        // 8 - r bytes of value 8 - r.
        auto padded = text;
        int n = 8 - len % 8;
        padded.insert(padded.end(), size_t(n), BYTE(n));
        std::vector<BYTE> expected;
        ASSERT_TRUE(Openssl(args, padded, &expected));

        std::vector<BYTE> buf = text;
        buf.resize(kLongestText + 8);
        int outLen = -1;
        ASSERT_TRUE(DesCryptWithKey(buf.data(), len, int(buf.size()), TRUE, &outLen, key.data()));
        ASSERT_EQ(outLen, int(expected.size()));
        EXPECT_EQ(ToHex(buf.data(), size_t(outLen)), ToHex(expected));

        int textLen = -1;
        ASSERT_TRUE(DesDecryptWithKey(buf.data(), outLen, TRUE, key.data(), &textLen));
        EXPECT_EQ(textLen, len);
        EXPECT_EQ(ToHex(buf.data(), size_t(len)), ToHex(text));
    }
}

}  // namespace
