// The ciphers against published vectors, and the driver's padding, key making and failures.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/crypto/cipher.h"
#include "common/tests/crypto/cipher_test_util.h"
#include "testkit/testkit.h"

namespace {

using ciphertest::FromHex;
using ciphertest::Pattern;
using ciphertest::ToHex;

class CipherTest : public testkit::PlatformTest {
protected:
    void TearDown() override
    {
        SetDesKeySource(nullptr);
        testkit::PlatformTest::TearDown();
    }
};

std::string Sha256Hex(const std::string& text)
{
    BYTE digest[kSha256DigestBytes];
    Sha256(reinterpret_cast<const BYTE*>(text.data()), text.size(), digest);
    return ToHex(digest, sizeof(digest));
}

// ---------------------------------------------------------------- SHA-256

TEST_F(CipherTest, Sha256PublishedVectors)
{
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// ---------------------------------------------------------------- AES

TEST_F(CipherTest, AesBlockFips197)
{
    auto key = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    auto plain = FromHex("00112233445566778899aabbccddeeff");
    AESKEY256 ks;
    AesSetKey256(key.data(), &ks);
    BYTE out[16];
    AesEncryptBlock(&ks, plain.data(), out);
    EXPECT_EQ(ToHex(out, 16), "8ea2b7ca516745bfeafc49904b496089");
    BYTE back[16];
    AesDecryptBlock(&ks, out, back);
    EXPECT_EQ(ToHex(back, 16), ToHex(plain));
    // In place, as the driver uses it.
    AesEncryptBlock(&ks, back, back);
    EXPECT_EQ(ToHex(back, 16), "8ea2b7ca516745bfeafc49904b496089");
}

TEST_F(CipherTest, AesCbcSp80038a)
{
    auto key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const std::string plain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                              "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
    const std::string cipher = "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                               "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";
    AESKEY256 ks;
    AesSetKey256(key.data(), &ks);

    // One call over all four blocks, and two calls that continue the chain.
    auto data = FromHex(plain);
    BYTE chain[16];
    std::memcpy(chain, iv.data(), 16);
    ASSERT_TRUE(AesCbcEncrypt(&ks, chain, data.data(), data.size()));
    EXPECT_EQ(ToHex(data), cipher);
    EXPECT_EQ(ToHex(chain, 16), cipher.substr(96));

    data = FromHex(plain);
    std::memcpy(chain, iv.data(), 16);
    ASSERT_TRUE(AesCbcEncrypt(&ks, chain, data.data(), 32));
    ASSERT_TRUE(AesCbcEncrypt(&ks, chain, data.data() + 32, 32));
    EXPECT_EQ(ToHex(data), cipher);

    std::memcpy(chain, iv.data(), 16);
    ASSERT_TRUE(AesCbcDecrypt(&ks, chain, data.data(), 16));
    ASSERT_TRUE(AesCbcDecrypt(&ks, chain, data.data() + 16, 48));
    EXPECT_EQ(ToHex(data), plain);

    // The unpadded driver form is the same chain.
    data = FromHex(plain);
    int outLen = -1;
    ASSERT_TRUE(AesEncryptWithKey(data.data(), 64, 64, TRUE, key.data(), iv.data(), &outLen));
    EXPECT_EQ(outLen, 64);
    EXPECT_EQ(ToHex(data), cipher);

    // A partial block is refused and nothing is touched.
    data = FromHex(plain);
    std::memcpy(chain, iv.data(), 16);
    EXPECT_FALSE(AesCbcEncrypt(&ks, chain, data.data(), 20));
    EXPECT_FALSE(AesCbcDecrypt(&ks, chain, data.data(), 20));
    EXPECT_EQ(ToHex(data), plain);
    EXPECT_EQ(ToHex(chain, 16), ToHex(iv));
}

TEST_F(CipherTest, AesPaddingCountsOneLess)
{
    auto key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
    AESKEY256 ks;
    AesSetKey256(key.data(), &ks);
    struct Case {
        int len;
        int outLen;
        BYTE padValue;
    };
    // 15 bytes end in one 0x00; 16 bytes gain a whole block of 0x0F.
    const Case cases[] = {{0, 16, 15}, {1, 16, 14}, {15, 16, 0}, {16, 32, 15}, {17, 32, 14}, {31, 32, 0}, {45, 48, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.len);
        auto text = Pattern(size_t(c.len));
        std::vector<BYTE> buf(64, 0xEE);
        std::copy(text.begin(), text.end(), buf.begin());
        int outLen = -1;
        ASSERT_TRUE(AesEncryptWithKey(buf.data(), c.len, int(buf.size()), FALSE, key.data(), iv.data(), &outLen));
        ASSERT_EQ(outLen, c.outLen);
        EXPECT_EQ(buf[size_t(outLen)], 0xEE) << "wrote behind the padded text";

        // The raw chain shows the padding bytes.
        std::vector<BYTE> raw(buf.begin(), buf.begin() + outLen);
        BYTE chain[16];
        std::memcpy(chain, iv.data(), 16);
        ASSERT_TRUE(AesCbcDecrypt(&ks, chain, raw.data(), raw.size()));
        EXPECT_EQ(ToHex(raw.data(), text.size()), ToHex(text));
        for (int i = c.len; i < outLen; ++i) {
            EXPECT_EQ(raw[size_t(i)], c.padValue) << "byte " << i;
        }

        // The driver's decryption gives the length back and clears the padding.
        int textLen = -1;
        ASSERT_TRUE(AesDecryptWithKey(buf.data(), outLen, key.data(), iv.data(), &textLen));
        EXPECT_EQ(textLen, c.len);
        EXPECT_EQ(ToHex(buf.data(), text.size()), ToHex(text));
        for (int i = c.len; i < outLen; ++i) {
            EXPECT_EQ(buf[size_t(i)], 0) << "byte " << i;
        }
    }
}

TEST_F(CipherTest, AesRefusesWhatDoesNotFit)
{
    auto key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
    auto text = Pattern(32);
    struct Case {
        int len;
        int cap;
        int unpadded;
    };
    // Padding that does not fit the capacity, a partial block without padding, bad lengths.
    const Case cases[] = {{16, 31, FALSE}, {0, 15, FALSE},  {15, 15, FALSE},
                          {20, 32, TRUE},  {-1, 32, FALSE}, {17, 16, TRUE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.len << "/" << c.cap);
        auto buf = text;
        int outLen = -1;
        EXPECT_FALSE(AesEncryptWithKey(buf.data(), c.len, c.cap, c.unpadded, key.data(), iv.data(), &outLen));
        EXPECT_EQ(outLen, 0);
        EXPECT_EQ(buf, text);
    }
    auto buf = text;
    int outLen = -1;
    EXPECT_FALSE(AesDecryptWithKey(buf.data(), 20, key.data(), iv.data(), &outLen));
    EXPECT_EQ(outLen, 0);
    EXPECT_EQ(buf, text);
    EXPECT_TRUE(AesDecryptWithKey(buf.data(), 0, key.data(), iv.data(), &outLen));
    EXPECT_EQ(outLen, 0);
    EXPECT_EQ(buf, text);
}

TEST_F(CipherTest, AesPaddingCountBeyondTheTextGivesNothing)
{
    auto key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
    // Plain blocks whose last byte claims more padding than there is text (as a wrong key
    // gives), exactly all of it, and a little of it.
    struct Case {
        BYTE last;
        int textLen;
    };
    const Case cases[] = {{0xFF, 0}, {32, 0}, {31, 0}, {16, 15}, {15, 16}, {14, 17}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.last));
        std::vector<BYTE> buf(48, 0x41);
        buf[31] = c.last;
        int outLen = -1;
        ASSERT_TRUE(AesEncryptWithKey(buf.data(), 32, 32, TRUE, key.data(), iv.data(), &outLen));
        buf[32] = 0x5A;  // a byte behind the cipher text that must stay
        ASSERT_TRUE(AesDecryptWithKey(buf.data(), 32, key.data(), iv.data(), &outLen));
        EXPECT_EQ(outLen, c.textLen);
        for (int i = c.textLen; i < 32; ++i) {
            EXPECT_EQ(buf[size_t(i)], 0) << "byte " << i;
        }
        EXPECT_EQ(buf[32], 0x5A);
    }
}

TEST_F(CipherTest, AesKeyAndIvFromKeyText)
{
    BYTE key[32], iv[16];
    AesKeyFromText("ABCDEFGHIJklmnopqrst", key, iv);
    EXPECT_EQ(ToHex(key, 32), Sha256Hex("ABCDEFGHIJ"));
    EXPECT_EQ(ToHex(iv, 16), Sha256Hex("klmnopqrst").substr(0, 32));

    // Texts that share their first ten characters share the key, not the IV.
    BYTE key2[32], iv2[16];
    AesKeyFromText("ABCDEFGHIJklmnopqrsX", key2, iv2);
    EXPECT_EQ(ToHex(key2, 32), ToHex(key, 32));
    EXPECT_NE(ToHex(iv2, 16), ToHex(iv, 16));

    // Only 20 characters count; a shorter text counts as padded with zero bytes.
    AesKeyFromText("ABCDEFGHIJklmnopqrstEXTRA", key2, iv2);
    EXPECT_EQ(ToHex(key2, 32), ToHex(key, 32));
    EXPECT_EQ(ToHex(iv2, 16), ToHex(iv, 16));
    AesKeyFromText("pass", key2, iv2);
    EXPECT_EQ(ToHex(key2, 32), Sha256Hex(std::string("pass\0\0\0\0\0\0", 10)));
    EXPECT_EQ(ToHex(iv2, 16), Sha256Hex(std::string(10, '\0')).substr(0, 32));

    // The text functions use exactly that key and IV.
    auto text = Pattern(21);
    std::vector<BYTE> a(48), b(48);
    std::memcpy(a.data(), text.data(), text.size());
    std::memcpy(b.data(), text.data(), text.size());
    int la = 0, lb = 0;
    ASSERT_TRUE(AesEncryptText(a.data(), 21, 48, FALSE, "ABCDEFGHIJklmnopqrst", &la));
    ASSERT_TRUE(AesEncryptWithKey(b.data(), 21, 48, FALSE, key, iv, &lb));
    EXPECT_EQ(la, 32);
    EXPECT_EQ(ToHex(a), ToHex(b));
    ASSERT_TRUE(AesDecryptText(a.data(), la, "ABCDEFGHIJklmnopqrst", &la));
    EXPECT_EQ(la, 21);
    EXPECT_EQ(ToHex(a.data(), 21), ToHex(text));
    EXPECT_FALSE(AesEncryptText(a.data(), 21, 48, FALSE, nullptr, &la));
}

// ---------------------------------------------------------------- DES

TEST_F(CipherTest, DesKnownAnswers)
{
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
        // "Now is the time for all " in three blocks.
        {"0123456789abcdef", "4e6f77206973207468652074696d6520666f7220616c6c20",
         "3fa40e8a984d48156a271787ab8883f9893d51ec4b563b53"},
        // Variable plaintext and variable key answers under the weak all-parity key.
        {"0101010101010101", "8000000000000000", "95f8a5e5dd31d900"},
        {"0101010101010101", "0000000000000001", "166b40b44aba4bd6"},
        {"8001010101010101", "0000000000000000", "95a8d72813daa94d"},
        // The parity bits do not matter.
        {"0000000000000000", "0000000000000001", "166b40b44aba4bd6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto key = FromHex(c.key);
        auto data = FromHex(c.plain);
        int outLen = -1;
        ASSERT_TRUE(DesCryptWithKey(data.data(), int(data.size()), int(data.size()), FALSE, &outLen, key.data()));
        EXPECT_EQ(outLen, int(data.size()));
        EXPECT_EQ(ToHex(data), c.cipher);
        ASSERT_TRUE(DesDecryptWithKey(data.data(), int(data.size()), FALSE, key.data(), &outLen));
        EXPECT_EQ(outLen, int(data.size()));
        EXPECT_EQ(ToHex(data), c.plain);
    }
}

TEST_F(CipherTest, DesPaddingAndLengths)
{
    auto key = FromHex("133457799bbcdff1");
    DESKEYSCHEDULE ks;
    DesSetKey(key.data(), &ks);
    struct Case {
        int len;
        int outLen;
    };
    // 64 bytes give 72; nothing gives one block of eight 0x08.
    const Case cases[] = {{0, 8}, {1, 8}, {3, 8}, {7, 8}, {8, 16}, {9, 16}, {63, 64}, {64, 72}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.len);
        auto text = Pattern(size_t(c.len), 7);
        std::vector<BYTE> buf(80, 0xEE);
        std::copy(text.begin(), text.end(), buf.begin());
        int outLen = -1;
        ASSERT_TRUE(DesCryptWithKey(buf.data(), c.len, int(buf.size()), TRUE, &outLen, key.data()));
        ASSERT_EQ(outLen, c.outLen);
        EXPECT_EQ(buf[size_t(outLen)], 0xEE) << "wrote behind the padded text";

        // The last block is the padded tail: 8 - r bytes of value 8 - r.
        BYTE last[8];
        DesDecryptBlock(&ks, buf.data() + outLen - 8, last);
        int pad = 8 - c.len % 8;
        for (int i = 8 - pad; i < 8; ++i) {
            EXPECT_EQ(last[i], pad);
        }

        int textLen = -1;
        ASSERT_TRUE(DesDecryptWithKey(buf.data(), outLen, TRUE, key.data(), &textLen));
        EXPECT_EQ(textLen, c.len);
        EXPECT_EQ(ToHex(buf.data(), text.size()), ToHex(text));
        EXPECT_EQ(buf[size_t(c.len)], 0) << "the text ends where its padding began";
    }

    // Nothing, padded: the encryption of eight 0x08 bytes.
    BYTE eight[8];
    std::memset(eight, 8, 8);
    BYTE expected[8];
    DesEncryptBlock(&ks, eight, expected);
    BYTE empty[8] = {};
    int outLen = -1;
    ASSERT_TRUE(DesCryptWithKey(empty, 0, 8, TRUE, &outLen, key.data()));
    EXPECT_EQ(ToHex(empty, 8), ToHex(expected, 8));
}

TEST_F(CipherTest, DesUnpaddedTailAndUnpaddedLastBytes)
{
    auto key = FromHex("133457799bbcdff1");
    // Without padding a partial tail stays plain.
    auto text = Pattern(11, 3);
    auto buf = text;
    int outLen = -1;
    ASSERT_TRUE(DesCryptWithKey(buf.data(), 11, 11, FALSE, &outLen, key.data()));
    EXPECT_EQ(outLen, 11);
    EXPECT_NE(ToHex(buf.data(), 8), ToHex(text.data(), 8));
    EXPECT_EQ(ToHex(buf.data() + 8, 3), ToHex(text.data() + 8, 3));

    // A padded decryption whose last byte is no padding count leaves the text whole.
    for (BYTE lastByte : {BYTE(0), BYTE(9), BYTE(0xFF)}) {
        std::vector<BYTE> block(16, 0x41);
        block[15] = lastByte;
        ASSERT_TRUE(DesCryptWithKey(block.data(), 16, 16, FALSE, &outLen, key.data()));
        ASSERT_TRUE(DesDecryptWithKey(block.data(), 16, TRUE, key.data(), &outLen));
        EXPECT_EQ(outLen, 16);
        EXPECT_EQ(block[15], lastByte);
        EXPECT_EQ(block[7], 0x41);
    }
}

TEST_F(CipherTest, DesRefusesWhatDoesNotFit)
{
    auto key = FromHex("133457799bbcdff1");
    const auto text = Pattern(24, 5);
    struct Case {
        int len;
        int cap;
    };
    for (const Case& c : {Case{8, 15}, Case{0, 7}, Case{5, 7}, Case{-1, 24}, Case{16, 8}}) {
        SCOPED_TRACE(testing::Message() << c.len << "/" << c.cap);
        auto buf = text;
        int outLen = -1;
        EXPECT_FALSE(DesCryptWithKey(buf.data(), c.len, c.cap, TRUE, &outLen, key.data()));
        EXPECT_EQ(outLen, 0);
        EXPECT_EQ(buf, text);
    }
    // No whole block, or a padded length that is no multiple of 8.
    for (int len : {0, 7, 12}) {
        auto buf = text;
        int outLen = -1;
        EXPECT_FALSE(DesDecryptWithKey(buf.data(), len, TRUE, key.data(), &outLen)) << len;
        EXPECT_EQ(buf, text);
    }
}

TEST_F(CipherTest, DesKeyArrangement)
{
    auto row = FromHex("0123456789abcdef");
    struct Case {
        BYTE order[16];
        BOOL ok;
        const char* key;
    };
    const Case cases[] = {
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, TRUE, "0123456789abcdef"},
        {{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, TRUE, "fedcba9876543210"},
        {{1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14}, TRUE, "1032547698badcfe"},
        {{8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7}, TRUE, "89abcdef01234567"},
        // Not a permutation: a group twice, a group out of range.
        {{0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, FALSE, "0000000000000000"},
        {{16, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, FALSE, "0000000000000000"},
    };
    for (const auto& c : cases) {
        BYTE key[8];
        std::memset(key, 0xCC, 8);
        EXPECT_EQ(ArrangeDesKey(row.data(), c.order, key), c.ok) << c.key;
        EXPECT_EQ(ToHex(key, 8), c.key);
    }
}

// A key source over a small table of test keys (row key bytes and group order).
BOOL TestKeySource(LONG keyId, LONG modelId, DESKEYROW* row)
{
    if (keyId != 3 || modelId != 1) {
        return FALSE;
    }
    const auto key = FromHex("133457799bbcdff1");
    std::memcpy(row->key, key.data(), 8);
    const BYTE order[16] = {2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13};
    std::memcpy(row->nibbleOrder, order, 16);
    return TRUE;
}

TEST_F(CipherTest, DesByKeyIdUsesTheKeySource)
{
    const auto text = Pattern(64, 9);
    std::vector<BYTE> buf(72);
    std::memcpy(buf.data(), text.data(), 64);
    const auto original = buf;
    int outLen = -1;

    // Without a key source nothing is enciphered, and nothing is left plain and called done.
    EXPECT_FALSE(DesCryptByKeyId(buf.data(), 64, 72, TRUE, &outLen, 3, 1));
    EXPECT_EQ(outLen, 0);
    EXPECT_EQ(buf, original);

    SetDesKeySource(TestKeySource);
    EXPECT_FALSE(DesCryptByKeyId(buf.data(), 64, 72, TRUE, &outLen, 4, 0));
    EXPECT_EQ(buf, original);
    EXPECT_FALSE(DesDecryptByKeyId(buf.data(), 64, TRUE, 4, 0, &outLen));
    EXPECT_EQ(buf, original);

    ASSERT_TRUE(DesCryptByKeyId(buf.data(), 64, 72, TRUE, &outLen, 3, 1));
    EXPECT_EQ(outLen, 72);
    // The same as the plain-key form under the arranged key (the row's bytes swapped in pairs).
    auto expected = original;
    auto arranged = FromHex("34137957bc9bf1df");
    int plainLen = -1;
    ASSERT_TRUE(DesCryptWithKey(expected.data(), 64, 72, TRUE, &plainLen, arranged.data()));
    EXPECT_EQ(ToHex(buf), ToHex(expected));

    int textLen = -1;
    ASSERT_TRUE(DesDecryptByKeyId(buf.data(), 72, TRUE, 3, 1, &textLen));
    EXPECT_EQ(textLen, 64);
    EXPECT_EQ(ToHex(buf.data(), 64), ToHex(text));
}

}  // namespace
