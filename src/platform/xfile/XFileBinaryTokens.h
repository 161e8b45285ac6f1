#pragma once
// Token codes of the binary form (16-bit, little-endian), shared by the reader
// and the writer.
#include <cstdint>

namespace xfile {

enum BinaryToken : std::uint16_t {
    kTokName = 1,
    kTokString = 2,
    kTokInteger = 3,
    kTokGuid = 5,
    kTokIntegerList = 6,
    kTokFloatList = 7,
    kTokOBrace = 10,
    kTokCBrace = 11,
    kTokOParen = 12,
    kTokCParen = 13,
    kTokOBracket = 14,
    kTokCBracket = 15,
    kTokOAngle = 16,
    kTokCAngle = 17,
    kTokDot = 18,
    kTokComma = 19,
    kTokSemicolon = 20,
    kTokTemplate = 31,
    kTokWord = 40,
    kTokDword = 41,
    kTokFloat = 42,
    kTokDouble = 43,
    kTokChar = 44,
    kTokUChar = 45,
    kTokSWord = 46,
    kTokSDword = 47,
    kTokVoid = 48,
    kTokLpStr = 49,
    kTokUnicode = 50,
    kTokCString = 51,
    kTokArray = 52,
};

} // namespace xfile
