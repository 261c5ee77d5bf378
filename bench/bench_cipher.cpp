// SHA-256 and AES-256-CBC throughput of the driver's ciphers against OpenSSL's libcrypto, on the
// same buffers. Compare the bytes_per_second of each pair (Ours/... against Openssl/...).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstring>
#include <vector>

#include "common/crypto/cipher.h"

namespace {

// Test key and IV of the benchmark (the SP 800-38A CBC-AES256 ones).
const BYTE kKey[32] = {0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae, 0xf0, 0x85, 0x7d, 0x77, 0x81,
                       0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61, 0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4};
const BYTE kIv[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

std::vector<BYTE> Buffer(size_t n)
{
    std::vector<BYTE> b(n);
    for (size_t i = 0; i < n; ++i) {
        b[i] = BYTE(i * 131 + 7);
    }
    return b;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int64_t n : {64, 4096, 1 << 20}) {
        b->Arg(n);
    }
}

// Runs `pass(buffer)` once per iteration over a buffer of range(0) bytes and reports the bytes
// processed.
template <typename Pass>
void Throughput(benchmark::State& state, Pass pass)
{
    auto buf = Buffer(size_t(state.range(0)));
    for (auto _ : state) {
        pass(buf);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// One-shot SHA-256 (ours or OpenSSL's) over the buffer.
template <typename Digest>
void Sha256Throughput(benchmark::State& state, Digest digest)
{
    BYTE out[32];
    Throughput(state, [&](const std::vector<BYTE>& buf) {
        digest(buf.data(), buf.size(), out);
        benchmark::DoNotOptimize(out);
    });
}

void Ours_Sha256(benchmark::State& state) { Sha256Throughput(state, Sha256); }
void Openssl_Sha256(benchmark::State& state) { Sha256Throughput(state, SHA256); }

// Ours with the key set up once and the IV reset for each pass.
void OursCbc(benchmark::State& state, BOOL (*cbc)(const AESKEY256*, BYTE*, BYTE*, SIZE_T))
{
    AESKEY256 ks;
    AesSetKey256(kKey, &ks);
    Throughput(state, [&](std::vector<BYTE>& buf) {
        BYTE iv[16];
        std::memcpy(iv, kIv, 16);
        cbc(&ks, iv, buf.data(), buf.size());
        benchmark::DoNotOptimize(buf.data());
    });
}

void Ours_Aes256CbcEncrypt(benchmark::State& state) { OursCbc(state, AesCbcEncrypt); }
void Ours_Aes256CbcDecrypt(benchmark::State& state) { OursCbc(state, AesCbcDecrypt); }

// OpenSSL with the key set up once and the IV reset for each pass, as ours.
void OpensslCbc(benchmark::State& state, bool encrypt)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, kKey, kIv, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int outLen = 0;
    Throughput(state, [&](std::vector<BYTE>& buf) {
        EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, kIv, -1);
        EVP_CipherUpdate(ctx, buf.data(), &outLen, buf.data(), int(buf.size()));
        benchmark::DoNotOptimize(buf.data());
    });
    EVP_CIPHER_CTX_free(ctx);
}

void Openssl_Aes256CbcEncrypt(benchmark::State& state) { OpensslCbc(state, true); }
void Openssl_Aes256CbcDecrypt(benchmark::State& state) { OpensslCbc(state, false); }

// What the driver does for one password: key and IV from a key text, pad, encipher.
void Ours_AesEncryptText(benchmark::State& state)
{
    std::vector<BYTE> buf(96);
    for (auto _ : state) {
        std::memcpy(buf.data(), "a password of 27 characters", 27);
        int outLen = 0;
        AesEncryptText(buf.data(), 27, int(buf.size()), FALSE, "TestKeyTxt-0123456z!", &outLen);
        benchmark::DoNotOptimize(outLen);
    }
}

}  // namespace

BENCHMARK(Ours_Sha256)->Apply(Sizes);
BENCHMARK(Openssl_Sha256)->Apply(Sizes);
BENCHMARK(Ours_Aes256CbcEncrypt)->Apply(Sizes);
BENCHMARK(Openssl_Aes256CbcEncrypt)->Apply(Sizes);
BENCHMARK(Ours_Aes256CbcDecrypt)->Apply(Sizes);
BENCHMARK(Openssl_Aes256CbcDecrypt)->Apply(Sizes);
BENCHMARK(Ours_AesEncryptText);

BENCHMARK_MAIN();
