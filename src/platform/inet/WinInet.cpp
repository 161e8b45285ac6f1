/*
 * Carries HTTP/1.1 requests over libcurl behind the WinINet call names. Each handle is a heap
 * object listed in a global set, and the calls look a handle up there before using it. Settings
 * pass by copy from session to connection to request, and sending gives the request a curl easy
 * handle inside a multi handle of its own. The transfer moves only while HttpSendRequestA or
 * InternetReadFile sits in Pump: there the curl callbacks fill the request's unread buffer, which
 * reading then drains. A request is sent once, and its status and body can be had only after that.
 */
#include "platform/inet/WinInet.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/runtime/LastError.h"

namespace {

using Clock = std::chrono::steady_clock;

// Unread body the layer keeps before it stops taking more from the socket.
constexpr std::size_t kReadWindow = 64 * 1024;
// How long one wait on the sockets lasts before the timeouts are looked at.
constexpr int kPollMs = 20;

// Zero switches off the receive and total limits; for the connect limit curl then falls back to
// its own default.
struct Timeouts {
    DWORD connectMs = 60000;
    DWORD receiveMs = 30000;
    DWORD totalMs = 0;
};

enum class Kind { Session, Connection, Request };

// A session is a plain Handle, and the other two kinds derive from it. kind is what makes the
// downcast in FindAs valid, and the virtual destructor lets InternetCloseHandle delete any of them
// through the base pointer.
struct Handle {
    explicit Handle(Kind k) : kind(k) {}
    virtual ~Handle() = default;
    Kind kind;
    Timeouts timeouts;
    std::string agent;
    bool direct = false;
};

struct Connection : Handle {
    Connection() : Handle(Kind::Connection) {}
    std::string host;
    INTERNET_PORT port = INTERNET_DEFAULT_HTTP_PORT;
};

struct Request : Handle {
    Request() : Handle(Kind::Request) {}
    ~Request() override
    {
        // The easy handle must leave the multi handle before either is freed, and the header list
        // goes last because curl holds the pointer to it, not a copy. Both handles are still null
        // when the request was never sent.
        if (multi && easy)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
    }

    std::string url;
    std::string verb;
    bool loopback = false;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headers = nullptr;
    // curl reads straight from this buffer while sending, so it must not change once the transfer
    // has started.
    std::vector<char> body;
    // Bytes from unreadPos on are still to be handed out; those before it are consumed and wait
    // for OnBody to trim them.
    std::string unread;
    std::size_t unreadPos = 0;
    // Set before the transfer is tried, so a send that fails uses the request up as well.
    bool sent = false;
    bool headersDone = false;
    bool done = false;
    // OnBody has refused a block, which curl holds until Pump resumes the transfer.
    bool paused = false;
    CURLcode result = CURLE_OK;
    DWORD status = 0;
    // When the last header line or body block came in; the receive timeout counts from here.
    Clock::time_point lastActivity;

    std::size_t Unread() const { return unread.size() - unreadPos; }
};

// Guards the set alone, not the objects in it, so a handle must not be closed while another thread
// is still inside a call on it.
std::mutex g_handlesMutex;
std::unordered_set<Handle*> g_handles;

HINTERNET Register(std::unique_ptr<Handle> handle)
{
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    Handle* raw = handle.release();
    g_handles.insert(raw);
    return raw;
}

// The pointer is only compared with the known ones, not dereferenced, so null or an unknown value
// ends in ERROR_INVALID_HANDLE.
Handle* Find(HINTERNET h)
{
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    auto* handle = static_cast<Handle*>(h);
    if (!handle || !g_handles.count(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return handle;
}

// kind must be the one that belongs to T, since the static_cast is not checked at run time. A null
// from Find passes through with its error kept.
template <class T>
T* FindAs(HINTERNET h, Kind kind)
{
    Handle* handle = Find(h);
    if (handle && handle->kind != kind) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return static_cast<T*>(handle);
}

// curl's global setup has to come before its other calls. InternetOpenA runs it, and a request
// cannot exist without a session made there.
void EnsureCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// "[::1]" passes because hex digits, colons and dots stand between the brackets, while "[]" fails
// the length test. Without brackets a colon is refused, so a port cannot come in with the name.
bool IsHostName(std::string_view host)
{
    if (host.empty() || host.size() > 253)
        return false;
    if (host.front() == '[')
        return host.size() > 2 && host.back() == ']' &&
               std::all_of(host.begin() + 1, host.end() - 1,
                           [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
    return std::all_of(host.begin(), host.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; });
}

bool IsLoopback(std::string_view host)
{
    return host == "localhost" || host == "[::1]" || host.substr(0, 4) == "127.";
}

// The unsigned char parameter matters: where plain char is signed, bytes from 0x80 up would be
// negative and count as control characters.
bool IsRequestPath(std::string_view path)
{
    return !path.empty() && path.front() == '/' &&
           std::none_of(path.begin(), path.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

// The timeout case covers the connect and total limits, which curl enforces; Pump reports the
// receive timeout itself.
DWORD ErrorFromCurl(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_PARTIAL_FILE:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_URL_MALFORMAT:
        return ERROR_INTERNET_INVALID_URL;
    default:
        return ERROR_INTERNET_INTERNAL_ERROR;
    }
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& request = *static_cast<Request*>(user);
    const std::string_view line(data, size * count);
    request.lastActivity = Clock::now();
    if (line.substr(0, 5) == "HTTP/") {
        // "HTTP/1.1 200 OK": every status line, interim ones too; the last one counts.
        const std::size_t space = line.find(' ');
        // Takes the digits after the first blank: "HTTP/1.1 404 Not Found" gives 4, 40, 404. The
        // bound of 1000 stops a long run of digits from overflowing, and a line without a blank
        // gives 0.
        DWORD status = 0;
        for (std::size_t i = space == std::string_view::npos ? line.size() : space + 1;
             i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) && status < 1000; ++i)
            status = status * 10 + DWORD(line[i] - '0');
        request.status = status;
    } else if ((line == "\r\n" || line == "\n") && request.status >= 200) {
        // A blank line ends a header block, but after a 1xx status it ends only an interim reply,
        // so the wait goes on until the status is 200 or more.
        request.headersDone = true;
    }
    // Any other count would make curl abort the transfer.
    return size * count;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& request = *static_cast<Request*>(user);
    request.lastActivity = Clock::now();
    request.headersDone = true;
    // Tested before the append, so the buffer can pass the window by one block: with 65535 bytes
    // unread the next block is still taken and the one after it refused. curl delivers a refused
    // block again once the pause is lifted.
    if (request.Unread() >= kReadWindow) {
        request.paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (request.unreadPos > 0) {
        request.unread.erase(0, request.unreadPos);
        request.unreadPos = 0;
    }
    request.unread.append(data, size * count);
    return size * count;
}

// Drives the transfer until the headers are in (or, with forBody, until some
// body is unread) or it ends. False, with the last error set, when it failed.
bool Pump(Request& request, bool forBody)
{
    for (;;) {
        // Resumes only when the buffer is drained. curl_easy_pause may call OnBody at once with
        // the held block, and that may pause again, so the flag is cleared before the call and not
        // after.
        if (forBody && request.Unread() == 0 && request.paused) {
            request.paused = false;
            curl_easy_pause(request.easy, CURLPAUSE_CONT);
        }
        int running = 0;
        if (curl_multi_perform(request.multi, &running) != CURLM_OK) {
            request.done = true;
            request.result = CURLE_FAILED_INIT;
        }
        int queued = 0;
        // The end of a transfer and its result arrive through this queue; the return value of
        // curl_multi_perform speaks only for the multi handle.
        while (CURLMsg* message = curl_multi_info_read(request.multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                request.done = true;
                request.result = message->data.result;
            }
        }
        // Comes before the test for the end, so bytes received ahead of a break are still handed
        // out and the failure shows on a later read.
        if (forBody ? request.Unread() > 0 : request.headersDone)
            return true;
        if (request.done) {
            if (request.result != CURLE_OK) {
                SetLastError(ErrorFromCurl(request.result));
                return false;
            }
            // A proper end with nothing unread, which InternetReadFile turns into zero bytes read.
            return true;
        }
        const DWORD receiveMs = request.timeouts.receiveMs;
        // Measures silence, not duration: with the limit at 30000, a reply that sends a few bytes
        // every 10 seconds goes on.
        if (receiveMs && Clock::now() - request.lastActivity > std::chrono::milliseconds(receiveMs)) {
            request.done = true;
            request.result = CURLE_OPERATION_TIMEDOUT;
            SetLastError(ERROR_INTERNET_TIMEOUT);
            return false;
        }
        // Returns on socket activity or after kPollMs, so the loop neither spins nor misses the
        // timeout check.
        curl_multi_poll(request.multi, nullptr, 0, kPollMs, nullptr);
    }
}

// Adds the caller's header lines to the list; false when a line is malformed.
bool AddHeaderLines(curl_slist*& list, std::string_view text)
{
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        // Without a further CR LF end is npos, and the whole rest is the last line. A closing CR
        // LF is therefore optional.
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
        if (line.empty())
            continue;
        // A lone CR or LF inside a line would split it in two on the wire.
        if (line.find(':') == std::string_view::npos || line.find_first_of("\r\n") != std::string_view::npos)
            return false;
        list = curl_slist_append(list, std::string(line).c_str());
    }
    return true;
}

bool StartTransfer(Request& request, std::string_view extraHeaders)
{
    // Both handles go into the request at once, so each early return leaves the cleanup to its
    // destructor.
    request.easy = curl_easy_init();
    request.multi = curl_multi_init();
    if (!request.easy || !request.multi) {
        SetLastError(ERROR_INTERNET_INTERNAL_ERROR);
        return false;
    }
    // Only the caller's headers go beyond Host, User-Agent and Content-Length.
    for (const char* removed : {"Accept:", "Expect:", "Content-Type:"})
        request.headers = curl_slist_append(request.headers, removed);
    // A name with nothing after its colon makes curl leave out its own header of that name; a
    // caller's Content-Type with a value, appended here, is still sent.
    if (!AddHeaderLines(request.headers, extraHeaders)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    CURL* easy = request.easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A redirect comes back to the caller as a plain 3xx status.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    if (!request.agent.empty())
        curl_easy_setopt(easy, CURLOPT_USERAGENT, request.agent.c_str());
    // An empty string overrides even the proxy variables of the environment, which curl uses when
    // the option is left unset.
    if (request.direct || request.loopback)
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request.headers);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(request.timeouts.connectMs));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(request.timeouts.totalMs));
    // Only curl's POST mode takes a body from memory this way, so a GET with a body is set up as a
    // POST and then given its own method name.
    if (request.verb == "POST" || !request.body.empty()) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        // The explicit size lets the body hold zero bytes, as it has no terminator.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        if (request.verb != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &request);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request);
    if (curl_multi_add_handle(request.multi, easy) != CURLM_OK) {
        SetLastError(ERROR_INTERNET_INTERNAL_ERROR);
        return false;
    }
    // The wait for the first reply line counts as silence from this point.
    request.lastActivity = Clock::now();
    return true;
}

} // namespace

HINTERNET InternetOpenA(const char* agent, DWORD accessType, const char*, const char*, DWORD)
{
    if (accessType != INTERNET_OPEN_TYPE_PRECONFIG && accessType != INTERNET_OPEN_TYPE_DIRECT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    EnsureCurl();
    auto session = std::make_unique<Handle>(Kind::Session);
    session->agent = agent ? agent : "";
    session->direct = accessType == INTERNET_OPEN_TYPE_DIRECT;
    return Register(std::move(session));
}

HINTERNET InternetConnectA(HINTERNET session, const char* serverName, INTERNET_PORT port, const char* userName,
                           const char* password, DWORD service, DWORD, DWORD_PTR)
{
    const Handle* parent = FindAs<Handle>(session, Kind::Session);
    if (!parent)
        return nullptr;
    if (service != INTERNET_SERVICE_HTTP || userName || password) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!serverName || !IsHostName(serverName)) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return nullptr;
    }
    auto connection = std::make_unique<Connection>();
    // Copied once: a timeout changed on the session later does not reach connections already made.
    connection->timeouts = parent->timeouts;
    connection->agent = parent->agent;
    connection->direct = parent->direct;
    connection->host = serverName;
    connection->port = port ? port : INTERNET_DEFAULT_HTTP_PORT;
    return Register(std::move(connection));
}

HINTERNET HttpOpenRequestA(HINTERNET connection, const char* verb, const char* objectName, const char* version,
                           const char*, const char**, DWORD, DWORD_PTR)
{
    const auto* parent = FindAs<Connection>(connection, Kind::Connection);
    if (!parent)
        return nullptr;
    const std::string method = verb ? verb : "GET";
    if ((method != "GET" && method != "POST") || (version && std::strcmp(version, "HTTP/1.1") != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::string path = objectName && *objectName ? objectName : "/";
    if (!IsRequestPath(path)) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return nullptr;
    }
    auto request = std::make_unique<Request>();
    request->timeouts = parent->timeouts;
    request->agent = parent->agent;
    request->direct = parent->direct;
    request->loopback = IsLoopback(parent->host);
    request->verb = method;
    request->url = "http://" + parent->host + ":" + std::to_string(parent->port) + path;
    return Register(std::move(request));
}

BOOL HttpSendRequestA(HINTERNET handle, const char* headers, DWORD headersLength, const void* optional,
                      DWORD optionalLength)
{
    auto* request = FindAs<Request>(handle, Kind::Request);
    if (!request)
        return FALSE;
    if (request->sent) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    request->sent = true;
    std::string_view extra;
    if (headers)
        extra = headersLength == DWORD(-1) ? std::string_view(headers) : std::string_view(headers, headersLength);
    // Must come before StartTransfer, which hands curl the buffer's address and size.
    if (optional && optionalLength)
        request->body.assign(static_cast<const char*>(optional), static_cast<const char*>(optional) + optionalLength);
    if (!StartTransfer(*request, extra))
        return FALSE;
    return Pump(*request, false) ? TRUE : FALSE;
}

BOOL HttpQueryInfoA(HINTERNET handle, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD*)
{
    const auto* request = FindAs<Request>(handle, Kind::Request);
    if (!request)
        return FALSE;
    // The low 16 bits name the item asked for, and the flags sit above them.
    if ((infoLevel & 0xFFFF) != HTTP_QUERY_STATUS_CODE || !request->headersDone) {
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return FALSE;
    }
    if (!buffer || !bufferLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (infoLevel & HTTP_QUERY_FLAG_NUMBER) {
        if (*bufferLength < sizeof(DWORD)) {
            *bufferLength = sizeof(DWORD);
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        std::memcpy(buffer, &request->status, sizeof(DWORD));
        *bufferLength = sizeof(DWORD);
        return TRUE;
    }
    const std::string text = std::to_string(request->status);
    // The size asked for counts the terminator, the length reported on success does not: status
    // 404 needs 4 bytes and reports 3.
    if (*bufferLength < text.size() + 1) {
        *bufferLength = DWORD(text.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *bufferLength = DWORD(text.size());
    return TRUE;
}

BOOL InternetReadFile(HINTERNET handle, void* buffer, DWORD bytesToRead, DWORD* bytesRead)
{
    if (bytesRead)
        *bytesRead = 0;
    auto* request = FindAs<Request>(handle, Kind::Request);
    if (!request)
        return FALSE;
    // sent is set before the curl handles are made, so easy has to be checked as well.
    if (!bytesRead || (!buffer && bytesToRead) || !request->sent || !request->easy) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (bytesToRead == 0)
        return TRUE;
    // Waits only when nothing is buffered, so a read may return fewer bytes than asked for.
    if (request->Unread() == 0 && !Pump(*request, true))
        return FALSE;
    const std::size_t n = std::min<std::size_t>(bytesToRead, request->Unread());
    std::memcpy(buffer, request->unread.data() + request->unreadPos, n);
    request->unreadPos += n;
    *bytesRead = DWORD(n);
    return TRUE;
}

BOOL InternetSetOptionA(HINTERNET handle, DWORD option, const void* buffer, DWORD bufferLength)
{
    Handle* target = Find(handle);
    if (!target)
        return FALSE;
    if (!buffer || bufferLength < sizeof(DWORD)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD ms = 0;
    std::memcpy(&ms, buffer, sizeof ms);
    // The connect and total limits go to curl when the request is sent, so a later change does not
    // affect that request. The receive limit is read on every round of Pump and counts at once.
    switch (option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
        target->timeouts.connectMs = ms;
        return TRUE;
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
        target->timeouts.receiveMs = ms;
        return TRUE;
    case INTERNET_OPTION_SEND_TIMEOUT:
        // Sending is bounded by the connect and total times; a body is small.
        return TRUE;
    case QVX_INTERNET_OPTION_TOTAL_TIMEOUT:
        target->timeouts.totalMs = ms;
        return TRUE;
    default:
        SetLastError(ERROR_INTERNET_INVALID_OPTION);
        return FALSE;
    }
}

BOOL InternetCloseHandle(HINTERNET handle)
{
    Handle* target = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_handlesMutex);
        auto* h = static_cast<Handle*>(handle);
        auto it = g_handles.find(h);
        if (it == g_handles.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        target = *it;
        g_handles.erase(it);
    }
    // Already out of the set, so new lookups fail, and the lock is released, so closing a
    // connection does not hold up other threads.
    delete target;
    return TRUE;
}
