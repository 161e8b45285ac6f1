// The score cipher: its lengths and padding, a round trip, a known answer
// from libmcrypt itself, the key rules and the reseeded generator.
#include "ScoreTestSupport.h"

#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Random.h"

namespace qvxtest {
namespace {

// Runs CScoreLibrary's in-place Encrypt and Decrypt over caller-owned buffers and compares the
// outcome with libmcrypt through McryptDecipher and Padded. Encrypt finds the text by its
// terminator, pads it with zeros and returns the padded size, or 0 when that size exceeds the
// buffer. The key is passed with each call, except in the key-rule test, which stores one with
// SetKey and uses the overloads without a key.
struct LengthCase {
    std::size_t textLength;
    int enciphered;
};

TEST(ScoreCipher, PadsToTheNextMultipleOf128AboveTheLength)
{
    // The padded size is (length / 128 + 1) * 128, so a zero byte always follows the text: 127
    // stays at 128, while 128 moves up to 256.
    for (const LengthCase c : {LengthCase{0, 128}, {1, 128}, {50, 128}, {127, 128}, {128, 256}, {300, 384}, {383, 384},
                               {384, 512}}) {
        std::vector<char> buffer(1024, '\0');
        std::memset(buffer.data(), 'q', c.textLength);
        EXPECT_EQ(CScoreLibrary::Encrypt(kTestKey, buffer.data(), buffer.size()), c.enciphered) << c.textLength;
    }
}

TEST(ScoreCipher, RoundTripGivesTheTextAndZeroPaddingWhateverTheBufferHeld)
{
    const std::string text = "name=Bob&score=1234&level=3&e=e";
    std::vector<char> buffer(256, 'J'); // junk after the terminator
    std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
    const int n = CScoreLibrary::Encrypt(kTestKey, buffer.data(), buffer.size());
    ASSERT_EQ(n, 128);
    EXPECT_NE(std::string(buffer.data(), text.size()), text);
    EXPECT_EQ(McryptDecipher(std::string(buffer.data(), n)), Padded(text));
    EXPECT_EQ(CScoreLibrary::Decrypt(kTestKey, buffer.data(), n), 128);
    EXPECT_EQ(std::string(buffer.data(), 128), Padded(text));
    EXPECT_EQ(buffer[128], 'J'); // nothing past the padded length is touched
}

TEST(ScoreCipher, MatchesAKnownAnswerWorkedOutWithLibmcrypt)
{
    // libmcrypt, tripledes/ecb, key "0123456789abcdef" given as 16 bytes, on
    // "Quorvex!scores" and two zero bytes.
    const unsigned char expected[16] = {0x0d, 0xa0, 0x8d, 0x43, 0x8a, 0x70, 0xd7, 0xff,
                                        0x40, 0x39, 0x8d, 0xff, 0xc5, 0x81, 0x00, 0x38};
    // The initialiser zero-fills the array, so the 14 characters and two zeros make two 8-byte
    // blocks. ECB enciphers each block on its own, so the remaining padding cannot alter the 16
    // bytes compared.
    char buffer[128] = "Quorvex!scores";
    ASSERT_EQ(CScoreLibrary::Encrypt(kTestKey, buffer, sizeof buffer), 128);
    EXPECT_EQ(std::memcmp(buffer, expected, sizeof expected), 0);
}

TEST(ScoreCipher, RefusesATextWhosePaddingDoesNotFit)
{
    std::vector<char> buffer(128, 'x');
    buffer[127] = '\0'; // 127 characters need 128 bytes: fits
    EXPECT_EQ(CScoreLibrary::Encrypt(kTestKey, buffer.data(), buffer.size()), 128);
    std::vector<char> full(128, 'x'); // no terminator: 128 characters need 256
    EXPECT_EQ(CScoreLibrary::Encrypt(kTestKey, full.data(), full.size()), 0);
    // A refused text must be left as it was, not partly enciphered.
    EXPECT_EQ(full, std::vector<char>(128, 'x'));
}

TEST(ScoreCipher, DeciphersOnlyWholeBlocksOfAShortenedText)
{
    std::vector<char> buffer(128, '\0');
    std::strcpy(buffer.data(), "<ScoreTable />");
    ASSERT_EQ(CScoreLibrary::Encrypt(kTestKey, buffer.data(), buffer.size()), 128);
    // 21 bytes hold two whole 8-byte blocks and 5 bytes over, so 16 are deciphered; the 14
    // characters lie inside them.
    EXPECT_EQ(CScoreLibrary::Decrypt(kTestKey, buffer.data(), 21), 16);
    EXPECT_EQ(std::string(buffer.data(), 14), "<ScoreTable />");
    EXPECT_EQ(std::string(buffer.data() + 16, 5), std::string(5, '\0')); // the part block is zeroed
    EXPECT_EQ(CScoreLibrary::Decrypt(kTestKey, buffer.data(), 7), 0);
}

TEST(ScoreCipher, KeysOfAnotherLengthAreRefusedAndThePreviousKeyStays)
{
    ASSERT_EQ(CScoreLibrary::SetKey(kTestKey), S_OK);
    EXPECT_EQ(CScoreLibrary::SetKey("0123456789abcde"), E_FAIL);
    EXPECT_EQ(CScoreLibrary::SetKey("0123456789abcdefg"), E_FAIL);
    EXPECT_EQ(CScoreLibrary::SetKey(""), E_FAIL);
    EXPECT_EQ(CScoreLibrary::SetKey(nullptr), E_FAIL);
    char buffer[128] = "still the first key";
    ASSERT_EQ(CScoreLibrary::Encrypt(buffer, sizeof buffer), 128);
    EXPECT_EQ(McryptDecipher(std::string(buffer, 128)), Padded("still the first key"));
    ASSERT_EQ(CScoreLibrary::SetKey(kOtherKey), S_OK);
    // A wrong key still gives 128, because Decrypt reports a size and does not judge the text;
    // only the changed content shows that the new key took over.
    ASSERT_EQ(CScoreLibrary::Decrypt(buffer, sizeof buffer), 128);
    EXPECT_NE(std::string(buffer, 19), "still the first key");
}

TEST(ScoreCipher, ReseedsTheCallingThreadsGeneratorFromTheClock)
{
    qvx::ManualClock clock(123456);
    qvx_srand(99);
    char buffer[128] = "x";
    ASSERT_EQ(CScoreLibrary::Encrypt(kTestKey, buffer, sizeof buffer), 128);
    // Encrypt seeds with the clock's 123456, replacing 99, and draws eight times, so this is the
    // ninth draw of that sequence, which the loop below replays.
    const int afterCipher = qvx_rand();
    qvx_srand(123456);
    for (int i = 0; i < 8; ++i) // the vector's eight bytes
        qvx_rand();
    EXPECT_EQ(afterCipher, qvx_rand());
}

} // namespace
} // namespace qvxtest
