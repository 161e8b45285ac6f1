// The score server's requests: one HTTP exchange on the WinINet-shaped layer,
// and the fetch and send workers around it.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/inet/WinInet.h"
#include "platform/runtime/LastError.h"
#include "platform/win32/VolumeInformation.h"
#include "scores/CScoreLibrary.h"
#include "scores/ScoreLibraryState.h"

namespace CScoreLibrary {

namespace {

// A hung or trickling server must give the request kind back within seconds:
// a refused second request is not retried.
struct RequestTimeouts {
    DWORD connectMs = 5000;
    DWORD receiveMs = 10000;
    DWORD totalMs = 20000;
};

// Reads of the reply, as the game has always read it.
constexpr DWORD kReadStep = 1024;

// What one request needs, copied from the settings when it starts.
struct Endpoint {
    std::string agent;
    std::string homeSite;
    RequestTimeouts timeouts;
};

struct RequestState {
    // A game that ends without Init(1) still waits for its workers: a
    // running std::thread must not be destroyed.
    ~RequestState()
    {
        if (fetchThread.joinable())
            fetchThread.join();
        if (sendThread.joinable())
            sendThread.join();
    }

    std::mutex mutex; // guards the timeouts
    RequestTimeouts timeouts;
    std::vector<char> replyBuffer;
    std::thread fetchThread;
    std::thread sendThread;
    std::atomic<int> fetchBusy{0};
    std::atomic<int> sendBusy{0};
    std::atomic<HRESULT> fetchStatus{S_FALSE};
};

RequestState& Requests()
{
    static RequestState state;
    return state;
}

// Owns one WinINet handle.
struct InternetHandle {
    HINTERNET handle = nullptr;
    explicit InternetHandle(HINTERNET h) : handle(h) {}
    ~InternetHandle()
    {
        if (handle)
            InternetCloseHandle(handle);
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    explicit operator bool() const { return handle != nullptr; }
};

// "host" or "host:port"; the port is 1-65535, 80 when none is given.
bool SplitHomeSite(std::string_view site, std::string& host, INTERNET_PORT& port)
{
    port = INTERNET_DEFAULT_HTTP_PORT;
    const std::size_t colon = site.rfind(':');
    if (colon != std::string_view::npos && site.find(']', colon) == std::string_view::npos) {
        const std::string_view digits = site.substr(colon + 1);
        if (digits.empty() || digits.size() > 5)
            return false;
        unsigned value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + unsigned(c - '0');
        }
        if (value == 0 || value > 65535)
            return false;
        port = static_cast<INTERNET_PORT>(value);
        site = site.substr(0, colon);
    }
    host.assign(site);
    return !host.empty();
}

void SetTimeouts(HINTERNET handle, const RequestTimeouts& timeouts)
{
    InternetSetOptionA(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &timeouts.connectMs, sizeof(DWORD));
    InternetSetOptionA(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeouts.receiveMs, sizeof(DWORD));
    InternetSetOptionA(handle, QVX_INTERNET_OPTION_TOTAL_TIMEOUT, &timeouts.totalMs, sizeof(DWORD));
}

Endpoint CurrentEndpoint()
{
    const auto& state = detail::State();
    std::lock_guard<std::mutex> lock(Requests().mutex);
    return Endpoint{state.agent, state.homeSite, Requests().timeouts};
}

HRESULT Exchange(const Endpoint& endpoint, const char* path, char* buffer, DWORD* length, std::size_t capacity)
{
    if (!path || !buffer || !length || capacity == 0 || *length > capacity)
        return E_FAIL;
    std::string host;
    INTERNET_PORT port = 0;
    if (!SplitHomeSite(endpoint.homeSite, host, port))
        return E_FAIL;
    const char* method = *length ? "POST" : "GET";

    InternetHandle session(InternetOpenA(endpoint.agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session)
        return E_FAIL;
    SetTimeouts(session.handle, endpoint.timeouts);
    InternetHandle connection(InternetConnectA(session.handle, host.c_str(), port, nullptr, nullptr,
                                               INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection)
        return E_FAIL;
    InternetHandle request(HttpOpenRequestA(connection.handle, method, path, nullptr, nullptr, nullptr,
                                            INTERNET_FLAG_KEEP_CONNECTION, 0));
    if (!request)
        return E_FAIL;
    if (!HttpSendRequestA(request.handle, nullptr, 0, buffer, *length))
        return E_FAIL;
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!HttpQueryInfoA(request.handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ||
        status < 200 || status > 299)
        return E_FAIL;

    // The reply overwrites the body (the layer has sent its own copy); its last
    // byte stays free for the terminator, and a reply that would need it is refused.
    const std::size_t room = capacity - 1;
    std::size_t total = 0;
    for (;;) {
        DWORD got = 0;
        const DWORD step = static_cast<DWORD>(std::min<std::size_t>(kReadStep, room - total));
        if (step == 0) {
            char probe = 0;
            if (!InternetReadFile(request.handle, &probe, 1, &got) || got != 0)
                return E_FAIL;
            break;
        }
        if (!InternetReadFile(request.handle, buffer + total, step, &got))
            return E_FAIL;
        if (got == 0)
            break;
        total += got;
    }
    buffer[total] = '\0';
    *length = static_cast<DWORD>(total);
    return S_OK;
}

// A finished worker is joined before its kind starts again.
void JoinIdle(std::thread& thread)
{
    if (thread.joinable())
        thread.join();
}

} // namespace

namespace detail {

void AllocateReplyBuffer()
{
    auto& requests = Requests();
    JoinIdle(requests.fetchThread);
    requests.replyBuffer.assign(kReplyBufferSize, '\0');
    requests.fetchStatus = S_FALSE;
}

void ShutdownRequests()
{
    auto& requests = Requests();
    // The workers end within their timeouts; nothing they use is freed before.
    JoinIdle(requests.fetchThread);
    JoinIdle(requests.sendThread);
    std::vector<char>().swap(requests.replyBuffer);
}

} // namespace detail

HRESULT HttpRequest(const char* path, char* buffer, DWORD* length, std::size_t capacity)
{
    return Exchange(CurrentEndpoint(), path, buffer, length, capacity);
}

HRESULT GetScoresAsync(const char* query)
{
    auto& requests = Requests();
    if (!query || requests.replyBuffer.empty() || requests.fetchBusy.load(std::memory_order_acquire))
        return E_FAIL;
    if (PaddedLength(std::strlen(query)) > requests.replyBuffer.size())
        return E_FAIL;
    JoinIdle(requests.fetchThread);
    std::fill(requests.replyBuffer.begin(), requests.replyBuffer.end(), '\0');
    std::memcpy(requests.replyBuffer.data(), query, std::strlen(query));
    const std::string key = detail::State().key;
    const std::string path = detail::State().getScoreUrl;
    const Endpoint endpoint = CurrentEndpoint();
    requests.fetchBusy.store(1, std::memory_order_release);
    requests.fetchStatus = S_FALSE;
    requests.fetchThread = std::thread([key, path, endpoint] {
        auto& r = Requests();
        char* buffer = r.replyBuffer.data();
        const std::size_t capacity = r.replyBuffer.size();
        const int n = Encrypt(key.empty() ? nullptr : key.c_str(), buffer, capacity);
        DWORD length = static_cast<DWORD>(n);
        HRESULT result = n > 0 ? Exchange(endpoint, path.c_str(), buffer, &length, capacity) : E_FAIL;
        // A failed fetch leaves an empty reply: the enciphered query is no table.
        if (FAILED(result))
            std::memset(buffer, 0, capacity);
        r.fetchStatus = result;
        r.fetchBusy.store(0, std::memory_order_release);
    });
    return S_OK;
}

const char* GetScoresResult()
{
    auto& requests = Requests();
    if (requests.fetchBusy.load(std::memory_order_acquire))
        return nullptr;
    return requests.replyBuffer.empty() ? "" : requests.replyBuffer.data();
}

HRESULT GetScoresStatus()
{
    auto& requests = Requests();
    if (requests.fetchBusy.load(std::memory_order_acquire))
        return S_FALSE;
    return requests.fetchStatus.load();
}

HRESULT SendScoreAsync(const char* query)
{
    auto& requests = Requests();
    if (!query || requests.sendBusy.load(std::memory_order_acquire))
        return E_FAIL;
    JoinIdle(requests.sendThread);
    // Sized from the text: a long name or version never runs past the buffer.
    const std::size_t length = std::strlen(query);
    auto buffer = std::make_shared<std::vector<char>>(std::max(kSendBufferSize, PaddedLength(length)), '\0');
    std::memcpy(buffer->data(), query, length);
    const std::string key = detail::State().key;
    const std::string path = detail::State().sendScoreUrl;
    const Endpoint endpoint = CurrentEndpoint();
    requests.sendBusy.store(1, std::memory_order_release);
    requests.sendThread = std::thread([buffer, key, path, endpoint] {
        const int n = Encrypt(key.empty() ? nullptr : key.c_str(), buffer->data(), buffer->size());
        DWORD replyLength = static_cast<DWORD>(n);
        if (n > 0)
            Exchange(endpoint, path.c_str(), buffer->data(), &replyLength, buffer->size());
        Requests().sendBusy.store(0, std::memory_order_release);
    });
    return S_OK;
}

bool IsSending()
{
    return Requests().sendBusy.load(std::memory_order_acquire) != 0;
}

void GetMachineId(std::string& out)
{
    char volumeName[261] = {};
    DWORD serial = 0;
    char text[64];
    if (GetVolumeInformationA("C:\\", volumeName, sizeof volumeName, &serial, nullptr, nullptr, nullptr, 0)) {
        int sum = 0;
        for (const char* p = volumeName; *p; ++p)
            sum += static_cast<unsigned char>(*p);
        std::snprintf(text, sizeof text, "%ds%X", sum, static_cast<unsigned>(serial));
    } else {
        // The folder the game runs in names its user: only the error code is sent.
        std::snprintf(text, sizeof text, "e%u", static_cast<unsigned>(GetLastError()));
    }
    out = text;
}

void SetRequestTimeoutsForTesting(DWORD connectMs, DWORD receiveMs, DWORD totalMs)
{
    std::lock_guard<std::mutex> lock(Requests().mutex);
    Requests().timeouts = RequestTimeouts{connectMs, receiveMs, totalMs};
}

} // namespace CScoreLibrary
