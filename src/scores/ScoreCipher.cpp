// The score cipher on libmcrypt: "tripledes" in "ecb" mode, one module per
// call, so the two workers and the main thread never share cipher state.
#include <mcrypt.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Random.h"
#include "scores/CScoreLibrary.h"
#include "scores/ScoreLibraryState.h"

namespace CScoreLibrary {

namespace {

constexpr int kKeyBlockSize = 16;
constexpr std::size_t kCipherBlock = 8;

// One libmcrypt module, initialised under a key; closed by its destructor.
class CipherModule {
public:
    explicit CipherModule(const char* key)
    {
        if (!key)
            return;
        m_td = mcrypt_module_open(const_cast<char*>("tripledes"), nullptr, const_cast<char*>("ecb"), nullptr);
        if (m_td == MCRYPT_FAILED)
            return;
        // ECB uses no vector; it is filled anyway, and the reseed of the
        // calling thread's generator is part of every cipher call.
        qvx_srand(timeGetTime());
        std::vector<char> iv(static_cast<std::size_t>(mcrypt_enc_get_iv_size(m_td)));
        for (char& c : iv)
            c = static_cast<char>(qvx_rand() & 0xFF);
        // The module gets 16 key bytes whatever the key's length: a 5-byte key is followed by 11
        // zeros, and bytes past the sixteenth are ignored. Changing this would make existing files
        // undecipherable.
        char keyBlock[kKeyBlockSize] = {};
        std::memcpy(keyBlock, key, strnlen(key, kKeyBlockSize));
        const int error = mcrypt_generic_init(m_td, keyBlock, kKeyBlockSize, iv.empty() ? nullptr : iv.data());
        if (error < 0) {
            mcrypt_perror(error);
            // The module is closed here, and the handle reset so that the destructor does not
            // close it a second time.
            mcrypt_module_close(m_td);
            m_td = MCRYPT_FAILED;
            return;
        }
        m_ready = true;
    }
    ~CipherModule()
    {
        // Deinit undoes a successful init only, while the handle needs closing whenever it was
        // opened.
        if (m_ready)
            mcrypt_generic_deinit(m_td);
        if (m_td != MCRYPT_FAILED)
            mcrypt_module_close(m_td);
    }
    CipherModule(const CipherModule&) = delete;
    CipherModule& operator=(const CipherModule&) = delete;

    bool Ready() const { return m_ready; }
    // Both directions work in place and need n to be a multiple of the 8-byte block.
    bool Encipher(void* data, std::size_t n) { return mcrypt_generic(m_td, data, static_cast<int>(n)) == 0; }
    bool Decipher(void* data, std::size_t n) { return mdecrypt_generic(m_td, data, static_cast<int>(n)) == 0; }

private:
    MCRYPT m_td = MCRYPT_FAILED;
    bool m_ready = false;
};

const char* LibraryKey()
{
    // An empty key becomes null, which leaves CipherModule not ready, so both calls return 0 with
    // the buffer unchanged.
    const std::string& key = detail::State().key;
    return key.empty() ? nullptr : key.c_str();
}

} // namespace

int Encrypt(const char* key, char* buffer, std::size_t capacity)
{
    if (!buffer || capacity == 0)
        return 0;
    // The text ends at its first zero or at capacity; a buffer without room for the padding is
    // refused. These checks come before the module, so a refused call does not reseed the
    // generator.
    const std::size_t length = strnlen(buffer, capacity);
    const std::size_t n = PaddedLength(length);
    if (n > capacity || n > std::size_t(INT32_MAX))
        return 0;
    CipherModule cipher(key);
    if (!cipher.Ready())
        return 0;
    // Old bytes behind the text would otherwise be enciphered as part of it.
    std::memset(buffer + length, 0, n - length);
    if (!cipher.Encipher(buffer, n))
        return 0;
    return static_cast<int>(n);
}

int Encrypt(char* buffer, std::size_t capacity)
{
    return Encrypt(LibraryKey(), buffer, capacity);
}

int Decrypt(const char* key, void* buffer, std::size_t length)
{
    // Only whole blocks can be deciphered: of 21 bytes, 16 are used and the last 5 zeroed, while
    // fewer than 8 give 0.
    const std::size_t whole = length - length % kCipherBlock;
    if (!buffer || whole == 0 || whole > std::size_t(INT32_MAX))
        return 0;
    CipherModule cipher(key);
    if (!cipher.Ready())
        return 0;
    std::memset(static_cast<char*>(buffer) + whole, 0, length - whole);
    if (!cipher.Decipher(buffer, whole))
        return 0;
    return static_cast<int>(whole);
}

int Decrypt(void* buffer, std::size_t length)
{
    return Decrypt(LibraryKey(), buffer, length);
}

} // namespace CScoreLibrary
