#pragma once
// What the score tests share: a test key, libmcrypt called directly (so the
// tests check the library against the cipher itself, not against its own
// code), and settings written for one test.
#include <gtest/gtest.h>
#include <mcrypt.h>

#include <cstring>
#include <string>

#include "scores/CScoreLibrary.h"
#include "support/TestPaths.h"

namespace qvxtest {

constexpr char kTestKey[] = "0123456789abcdef";
constexpr char kOtherKey[] = "fedcba9876543210";

// Deciphers with libmcrypt as a score server would: "tripledes", "ecb", the
// 16-byte key as given (libmcrypt fills the 24-byte key with zeros).
inline std::string McryptDecipher(std::string bytes, const char* key = kTestKey)
{
    MCRYPT td = mcrypt_module_open(const_cast<char*>("tripledes"), nullptr, const_cast<char*>("ecb"), nullptr);
    EXPECT_TRUE(td != MCRYPT_FAILED);
    char keyBlock[16];
    std::memcpy(keyBlock, key, 16);
    char iv[8] = {};
    EXPECT_EQ(mcrypt_generic_init(td, keyBlock, 16, iv), 0);
    mdecrypt_generic(td, bytes.data(), static_cast<int>(bytes.size()));
    mcrypt_generic_deinit(td);
    mcrypt_module_close(td);
    return bytes;
}

// The query followed by its zero padding, as the server sees it deciphered.
inline std::string Padded(const std::string& text)
{
    std::string out = text;
    out.resize(CScoreLibrary::PaddedLength(text.size()), '\0');
    return out;
}

// Writes an "info.xml" with these attributes and reads it.
inline HRESULT UseSettings(const TempDir& dir, const std::string& attributes)
{
    const auto path = dir / "info.xml";
    WriteFile(path, "<root><ScoreSettings " + attributes + " /></root>");
    return CScoreLibrary::ReadSettings(path.c_str());
}

} // namespace qvxtest
