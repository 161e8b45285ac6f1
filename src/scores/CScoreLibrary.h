#pragma once
// The score library: the game's lives and score counters, the library's own
// settings ("info.xml"), the cipher of the score file and of the score
// server's queries, and the two requests to that server.
//
// What it promises:
// - The counters never stand in memory as plain values (MaskedCounter.h).
// - The cipher is libmcrypt's "tripledes" in "ecb" mode under a 16-byte key
//   block. A text is enciphered with its zero padding up to the next multiple
//   of 128 bytes above its length (128 characters give 256 bytes); the
//   padding is always zeroed here, whatever the buffer held. Every cipher
//   call reseeds the calling thread's random generator from timeGetTime().
// - Requests run on one worker thread per kind (fetch, send), one of each at
//   a time. The library owns the threads and joins them at Init(1); the busy
//   flags are atomic. Each request has connect, receive and total timeouts,
//   so a hung server releases its kind within seconds.
// - A request fails (E_FAIL) on a transport error, a status outside 200-299,
//   a reply that does not fit its buffer, an empty or malformed HomeSite or a
//   query that does not fit: a failed fetch leaves an empty reply, never the
//   enciphered query.
// - HomeSite is "host" or "host:port" (port 80 when none is given). Agent,
//   taken from "info.xml", names a folder only inside the per-user folder.
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CTextTable;
class kxCharset;

namespace CScoreLibrary {

// The reply buffer of a fetch, query and reply both; a query enciphers into
// it with its padding, and a reply fills at most all but its last byte.
constexpr std::size_t kReplyBufferSize = 0x20000;
// The smallest buffer of a send; longer queries get a buffer of their padded length.
constexpr std::size_t kSendBufferSize = 512;
// The cipher's padding unit.
constexpr std::size_t kCipherPadding = 128;
// Settings texts keep at most this many bytes (they stood in 512-byte buffers).
constexpr std::size_t kSettingMaxLength = 511;

// Mode 0: the reply buffer, the localized texts into texts (their characters
// into charset; either may be null), "info.xml" from the working directory and
// the library's folder. Mode 1: waits for the workers, frees the reply buffer.
// The language name is not used.
bool Init(int mode, CTextTable* texts = nullptr, kxCharset* charset = nullptr, const char* language = nullptr);

// E_FAIL when the document, "root" or "ScoreSettings" is missing; the
// settings it lacks keep their values.
HRESULT ReadSettings(const char* path);

void SetVersion(const char* text);
const char* GetVersion();
const char* GetBuild();
const char* GetAgent();
const char* GetHomeSite();

// E_FAIL unless the key has exactly 16 characters; the previous key then stays.
HRESULT SetKey(const char* key);

int UseOnlineScore();
// Non-zero when the developer keys and actions are allowed.
int UseCheats();

void SetLivesAndScore(std::int32_t lives, std::int32_t score);
std::int32_t GetLives();
std::int32_t GetScore();
void AddLives(std::int32_t n);
void AddScore(std::int32_t n);

// The padded length of a text of this many bytes.
constexpr std::size_t PaddedLength(std::size_t textLength)
{
    return (textLength / kCipherPadding + 1) * kCipherPadding;
}

// Enciphers the zero-terminated text in buffer in place, with its padding;
// the buffer holds capacity bytes. Returns the enciphered length, 0 when the
// padded text does not fit or the cipher fails. Without a key, the library's.
int Encrypt(const char* key, char* buffer, std::size_t capacity);
int Encrypt(char* buffer, std::size_t capacity);

// Deciphers length bytes in place. Only whole 8-byte blocks can be
// deciphered: a trailing part block is zeroed. Returns the deciphered length
// (whole blocks), 0 on failure.
int Decrypt(const char* key, void* buffer, std::size_t length);
int Decrypt(void* buffer, std::size_t length);

// Posts length bytes of buffer to path on HomeSite (GET when length is 0)
// and reads the reply into the same buffer, terminated; length becomes the
// reply's length. capacity is the buffer's size.
HRESULT HttpRequest(const char* path, char* buffer, DWORD* length, std::size_t capacity);

// Starts fetching the online table with this (plain) query. E_FAIL while a
// fetch runs, before Init(0), or when the query does not fit.
HRESULT GetScoresAsync(const char* query);
// Null while a fetch runs; otherwise the reply text (empty before any fetch
// and after a failed one).
const char* GetScoresResult();
// S_FALSE while a fetch runs or before any, then the last fetch's result.
HRESULT GetScoresStatus();

// Starts sending a score with this (plain) query; nothing reads the reply.
// E_FAIL while a send runs.
HRESULT SendScoreAsync(const char* query);
// True while a send runs.
bool IsSending();

// "<sum of the volume name's bytes>s<serial in hex>", or "e<error code>"
// when the volume cannot be read.
void GetMachineId(std::string& out);

// Tests shorten the request timeouts (milliseconds).
void SetRequestTimeoutsForTesting(DWORD connectMs, DWORD receiveMs, DWORD totalMs);

} // namespace CScoreLibrary
